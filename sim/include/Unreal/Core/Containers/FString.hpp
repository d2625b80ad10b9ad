#pragma once
// FString: the engine's 16-byte string, one TArray<TCHAR> holding the code
// units and a terminator (no elements at all when empty). Its buffer belongs
// to the host: every operation that allocates runs in the host library.
#include <Unreal/Common.hpp>
#include <Unreal/Core/Containers/Array.hpp>

namespace sim {
struct FStringAccess;
}

namespace RC::Unreal {

template <typename CharT>
class TStringBase {
protected:
    TArray<CharT> Data{};

    static auto GetEmptyString() -> const CharT*
    {
        static constexpr CharT empty[1] = {};
        return empty;
    }
};

class RC_UE4SS_API FString : public TStringBase<TCHAR> {
public:
    FString() = default;
    explicit FString(const TCHAR* Str); // up to the first U+0000
    explicit FString(TCHAR* Str);
    explicit FString(const StringType& Str);
    FString(const FString& Other);
    FString(FString&& Other) noexcept;
    auto operator=(const FString& Other) -> FString&;
    auto operator=(FString&& Other) noexcept -> FString&;
    ~FString();

    auto Len() const -> int32 { return Data.Num() ? Data.Num() - 1 : 0; }
    auto IsEmpty() const -> bool { return Data.Num() <= 1; }
    // The characters, or the empty text when there are none.
    auto operator*() const -> const TCHAR* { return Data.Num() ? Data.GetData() : GetEmptyString(); }
    auto GetCharArray() -> TArray<TCHAR>& { return Data; }
    auto GetCharArray() const -> const TArray<TCHAR>& { return Data; }
    // Case-sensitive; a null argument asks whether this is empty.
    auto operator==(const TCHAR* Other) const -> bool;
    // Case-insensitive, as the engine compares strings.
    auto operator==(const TStringBase<TCHAR>& Other) const -> bool;

private:
    friend struct sim::FStringAccess;
    void assign_units(const TCHAR* units, int32 count);
    void release();
};
static_assert(sizeof(FString) == 16);

} // namespace RC::Unreal
