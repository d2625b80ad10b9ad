#pragma once
// The engine's log verbosities: the levels from NoLogging to VeryVerbose, then
// the flags that may be or-ed onto one.
#include <Unreal/Common.hpp>

namespace RC::Unreal::ELogVerbosity {

// clang-format off
enum Type : uint8 {
    NoLogging = 0, Fatal = 1, Error = 2, Warning = 3, Display = 4, Log = 5, Verbose = 6, VeryVerbose = 7,
    All = VeryVerbose, NumVerbosity = 8,
    VerbosityMask = 0xf, SetColor = 0x40, BreakOnLog = 0x80
};
// clang-format on

} // namespace RC::Unreal::ELogVerbosity
