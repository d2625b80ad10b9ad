#pragma once
// Export marker of the host's input library (part of the stand-in host library).
#include <Common.hpp>

#ifndef RC_INPUT_API
#define RC_INPUT_API RC_UE4SS_API
#endif
