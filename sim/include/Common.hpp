#pragma once
// Export/import marker of the stand-in host library (UE4SS.dll / libUE4SS.so).
#if defined(_WIN32)
#if defined(UE4SS_SIM_BUILDING)
#define RC_UE4SS_API __declspec(dllexport)
#else
#define RC_UE4SS_API __declspec(dllimport)
#endif
#else
#define RC_UE4SS_API __attribute__((visibility("default")))
#endif
