#pragma once
// Marks a function exported from the mod library with C linkage.
#if defined(_WIN32)
#define MLOAF_EXPORT extern "C" __declspec(dllexport)
#else
#define MLOAF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Marks the declaration of an object of the library that nothing outside it
// names, so that code in another of its sources reaches it directly rather
// than through the table a shared library's symbols go through (the tick
// between passes reads the bridge and the animation core so).
#if defined(_WIN32)
#define MLOAF_LIBRARY_LOCAL
#else
#define MLOAF_LIBRARY_LOCAL __attribute__((visibility("hidden")))
#endif
