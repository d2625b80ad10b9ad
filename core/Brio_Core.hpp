#pragma once
// The shared core class of the Brio mod family. Its log and text operations
// are static and read no instance, so they act alike whichever Brio_Core
// pointer they are called through, null included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "brio/sibling_api.hpp"
#include "host/host.hpp"
#include "host/log.hpp"

class Brio_Core {
public:
    // The library's log operations (host/log.hpp).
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
    std::uint64_t Words[Brio::Exported::kWordsCount] = {};
    bool bFlag = false;
    std::int32_t ValueA = 0;
    float Interval = 0.1f;
    std::int32_t ValueB = 0;
};

// Other mods read the instance through Get_Brio_CORE: its members are the
// exported layout (include/brio/sibling_api.hpp), field for field.
static_assert(Brio::Exported::Matches(Brio::Exported::kSharedCore<sizeof(RC::StringType)>, sizeof(Brio_Core),
                                      {BRIO_EXPORTED_MEMBER(Brio_Core, FirstMember),
                                       BRIO_EXPORTED_MEMBER(Brio_Core, FunctionLibraryPath),
                                       BRIO_EXPORTED_MEMBER(Brio_Core, Words), BRIO_EXPORTED_MEMBER(Brio_Core, bFlag),
                                       BRIO_EXPORTED_MEMBER(Brio_Core, ValueA),
                                       BRIO_EXPORTED_MEMBER(Brio_Core, Interval),
                                       BRIO_EXPORTED_MEMBER(Brio_Core, ValueB)}),
              "Brio_Core's members are not its exported layout");
#if !defined(_LIBCPP_VERSION)
// MSVC's and libstdc++'s string: 32 bytes, the figures other mods of the family read.
static_assert(sizeof(RC::StringType) == 32);
#endif

// This library's shared core instance.
extern Brio_Core SharedCore;
