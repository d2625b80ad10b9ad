#pragma once
// The shared core class of the Brio mod family. Its log and text operations
// are static and read no instance, so they act alike whichever Brio_Core
// pointer they are called through, null included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mod/host/host.hpp"
#include "mod/host/log.hpp"

class Brio_Core {
public:
    // The library's log operations (mod/host/log.hpp).
    static void LogMessage(RC::StringViewType message, bool useLevelTwo) { MLoaf::LogMessage(message, useLevelTwo); }
    static void LogMessage(std::string_view message, bool useLevelTwo) { MLoaf::LogMessage(message, useLevelTwo); }
    // UTF-8 of the characters up to the first U+0000; std::range_error
    // ("bad conversion") for malformed UTF-16.
    static std::string FStringToUtf8(const RC::Unreal::FString& text);
    // An FString of the characters up to the first U+0000 (through the
    // host's constructor from a terminated text).
    static RC::Unreal::FString WideToFString(const RC::StringType& text);

    // Instance contents, read by other mods through Get_Brio_CORE.
    std::uint64_t FirstMember = 0;
    RC::StringType FunctionLibraryPath = STR("/Game/Mods/Brio/Brio_FunctionLibrary.Brio_FunctionLibrary_C");
    std::uint64_t Words[23] = {};
    bool bFlag = false;
    std::int32_t ValueA = 0;
    float Interval = 0.1f;
    std::int32_t ValueB = 0;
};

// The layout follows from the size S of the standard library's wide string.
namespace Brio_Core_Layout {
inline constexpr std::size_t S = sizeof(RC::StringType);
static_assert(offsetof(Brio_Core, FirstMember) == 0);
static_assert(offsetof(Brio_Core, FunctionLibraryPath) == 8);
static_assert(offsetof(Brio_Core, Words) == 8 + S);
static_assert(offsetof(Brio_Core, bFlag) == 8 + S + 184);
static_assert(offsetof(Brio_Core, ValueA) == 8 + S + 188);
static_assert(offsetof(Brio_Core, Interval) == 8 + S + 192);
static_assert(offsetof(Brio_Core, ValueB) == 8 + S + 196);
static_assert(sizeof(Brio_Core) == 8 + S + 200);
#if !defined(_LIBCPP_VERSION)
// MSVC's and libstdc++'s string: 32 bytes, the figures other mods of the family read.
static_assert(S == 32 && offsetof(Brio_Core, ValueB) == 236 && sizeof(Brio_Core) == 240);
#endif
} // namespace Brio_Core_Layout

// This library's shared core instance.
extern Brio_Core SharedCore;
