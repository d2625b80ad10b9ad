/*
 * Gives FString a buffer of its own, ended by a NUL. Construction from text, copying and copy
 * assignment all end in assign_units, while moves hand over the array itself. The array's count
 * includes the NUL, except that an empty string has no buffer and a count of 0.
 */
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include <Unreal/FString.hpp>

#include "sim/world.hpp"

namespace sim {
struct FStringAccess {
    static void assign(RC::Unreal::FString& s, const RC::CharType* units, std::size_t count)
    {
        // The count must leave room for the NUL: 2147483647 units would need an ArrayNum of
        // 2147483648, which int32 cannot hold.
        if (count >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("FString too long");
        s.assign_units(units, static_cast<std::int32_t>(count));
    }
};

RC::Unreal::FString make_fstring(StringViewType units)
{
    RC::Unreal::FString s;
    FStringAccess::assign(s, units.data(), units.size());
    return s;
}

StringViewType view_of(const RC::Unreal::FString& text)
{
    return StringViewType(*text, static_cast<std::size_t>(text.Len()));
}
} // namespace sim

namespace RC::Unreal {
namespace {
std::size_t UnitsUpToNul(const TCHAR* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n] != 0)
            ++n;
    return n;
}
} // namespace

void FString::release()
{
    Data.Empty();
}

void FString::assign_units(const TCHAR* units, int32 count)
{
    TCHAR* data = nullptr;
    if (count > 0) {
        // The new buffer is filled before the old one is released, so units may point into this
        // string's own text.
        data = static_cast<TCHAR*>(FMemory::Malloc((static_cast<std::size_t>(count) + 1) * sizeof(TCHAR)));
        std::memcpy(data, units, static_cast<std::size_t>(count) * sizeof(TCHAR));
        data[count] = 0;
    }
    release();
    Data.AllocatorInstance = data;
    // Three units give 4 for both ArrayNum and ArrayMax; none gives 0 and a null buffer.
    Data.ArrayNum = count > 0 ? count + 1 : 0;
    Data.ArrayMax = Data.ArrayNum;
}

FString::FString(const TCHAR* Str)
{
    sim::FStringAccess::assign(*this, Str, UnitsUpToNul(Str));
}

FString::FString(TCHAR* Str) : FString(static_cast<const TCHAR*>(Str)) {}

// Goes through c_str(), so the text ends at its first NUL, whereas make_fstring keeps embedded
// ones.
FString::FString(const StringType& Str) : FString(Str.c_str()) {}

// NOLINTNEXTLINE(bugprone-copy-constructor-init): the base starts empty, its copy would share the buffer
FString::FString(const FString& Other)
{
    assign_units(*Other, Other.Len());
}

FString::FString(FString&& Other) noexcept
{
    Data = std::move(Other.Data);
}

FString& FString::operator=(const FString& Other)
{
    if (this != &Other)
        assign_units(*Other, Other.Len());
    return *this;
}

FString& FString::operator=(FString&& Other) noexcept
{
    if (this != &Other) {
        Data = std::move(Other.Data);
    }
    return *this;
}

FString::~FString()
{
    release();
}

// Compares exactly, case included, and a null pointer equals an empty string.
bool FString::operator==(const TCHAR* Other) const
{
    if (!Other)
        return IsEmpty();
    return sim::view_of(*this) == StringViewType(Other);
}

bool FString::operator==(const TStringBase<TCHAR>& Other) const
{
    // The cast requires that the other operand really is an FString.
    const auto& other = static_cast<const FString&>(Other);
    auto a = sim::view_of(*this);
    auto b = sim::view_of(other);
    if (a.size() != b.size())
        return false;
    // Only ASCII letters are folded: "Mod" equals "MOD", but accented letters must match exactly.
    auto fold = [](TCHAR c) { return c >= 'a' && c <= 'z' ? static_cast<TCHAR>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return false;
    return true;
}

} // namespace RC::Unreal
