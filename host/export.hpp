#pragma once
// Marks a function exported from the mod library with C linkage.
#if defined(_WIN32)
#define MLOAF_EXPORT extern "C" __declspec(dllexport)
#else
#define MLOAF_EXPORT extern "C" __attribute__((visibility("default")))
#endif
