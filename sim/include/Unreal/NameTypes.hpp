#pragma once
// FName: the engine's 8-byte name value (an index into the name table and an instance number).
// The table ignores case and keeps the spelling first added; a trailing "_<digits>" is the number.
#include <string>

#include <File/Macros.hpp>
#include <Function/Function.hpp>
#include <Unreal/Common.hpp>

namespace RC::Unreal {

class FString;

enum EFindName {
    FNAME_Find = 0, // only look the text up: an unknown text gives None
    FNAME_Add = 1,  // add the text when it is not in the table yet
    FNAME_Replace_Not_Safe_For_Threading = 2,
};

using FNameEntryId = uint32;

class RC_UE4SS_API FName {
public:
    FName() = default; // None
    explicit FName(const CharType* StrName, EFindName FindType = FNAME_Add, void* FunctionAddressOverride = nullptr);
    explicit FName(StringViewType StrName, EFindName FindType = FNAME_Add, void* FunctionAddressOverride = nullptr);
    explicit FName(StringViewType StrName, uint32 InNumber, EFindName FindType = FNAME_Add,
                   void* FunctionAddressOverride = nullptr);
    explicit FName(int64 IndexAndNumber)
        : ComparisonIndex(static_cast<uint32>(IndexAndNumber)), Number(static_cast<uint32>(IndexAndNumber >> 32))
    {
    }
    explicit FName(uint32 Index, uint32 InNumber) : ComparisonIndex(Index), Number(InNumber) {}

    auto operator==(FName Other) const -> bool
    {
        return ComparisonIndex == Other.ComparisonIndex && Number == Other.Number;
    }
    auto operator!=(FName Other) const -> bool { return !(*this == Other); }
    // The same text, whatever the numbers.
    [[nodiscard]] auto Equals(const FName& Other) const -> bool { return ComparisonIndex == Other.ComparisonIndex; }
    auto operator==(const CharType* Other) -> bool;
    auto operator!() const -> bool { return IsNone(); }

    auto IsNone() const -> bool { return ComparisonIndex == 0 && Number == 0; }
    auto GetNumber() const -> int32 { return static_cast<int32>(Number); }
    auto GetComparisonIndex() const -> FNameEntryId { return ComparisonIndex; }
    auto ToString() -> StringType;
    auto ToString() const -> const StringType;
    auto ToFString() const -> FString;

private:
    FNameEntryId ComparisonIndex{};
    uint32 Number{};
};
static_assert(sizeof(FName) == 8 && alignof(FName) == 4);

static FName NAME_None = FName(0u, 0u);

} // namespace RC::Unreal
