#pragma once
// Export/import marker of the host's output library (part of the stand-in host library).
#ifndef RC_DYNOUT_API
#if defined(_WIN32)
#if defined(UE4SS_SIM_BUILDING)
#define RC_DYNOUT_API __declspec(dllexport)
#else
#define RC_DYNOUT_API __declspec(dllimport)
#endif
#else
#define RC_DYNOUT_API __attribute__((visibility("default")))
#endif
#endif
