#include <cstring>
#include <limits>
#include <stdexcept>

#include "ue4ss/unreal.hpp"

namespace RC::Unreal {

void FString::release()
{
    delete[] Data;
    Data = nullptr;
    ArrayNum = 0;
    ArrayMax = 0;
}

void FString::assign_units(const CharType* units, std::size_t count)
{
    if (count >= static_cast<std::size_t>(std::numeric_limits<int32>::max()))
        throw std::length_error("FString too long");
    CharType* data = nullptr;
    if (count > 0) {
        data = new CharType[count + 1];
        std::memcpy(data, units, count * sizeof(CharType));
        data[count] = 0;
    }
    release();
    Data = data;
    ArrayNum = count > 0 ? static_cast<int32>(count + 1) : 0;
    ArrayMax = ArrayNum;
}

FString::FString(const CharType* text)
{
    std::size_t n = 0;
    if (text)
        while (text[n] != 0)
            ++n;
    assign_units(text, n);
}

FString::FString(const FString& other)
{
    assign_units(*other, static_cast<std::size_t>(other.Len()));
}

FString::FString(FString&& other) noexcept : Data(other.Data), ArrayNum(other.ArrayNum), ArrayMax(other.ArrayMax)
{
    other.Data = nullptr;
    other.ArrayNum = 0;
    other.ArrayMax = 0;
}

FString& FString::operator=(const FString& other)
{
    if (this != &other)
        assign_units(*other, static_cast<std::size_t>(other.Len()));
    return *this;
}

FString& FString::operator=(FString&& other) noexcept
{
    if (this != &other) {
        release();
        Data = other.Data;
        ArrayNum = other.ArrayNum;
        ArrayMax = other.ArrayMax;
        other.Data = nullptr;
        other.ArrayNum = 0;
        other.ArrayMax = 0;
    }
    return *this;
}

FString::~FString()
{
    release();
}

FString FString::FromCodeUnits(StringViewType units)
{
    FString s;
    s.assign_units(units.data(), units.size());
    return s;
}

} // namespace RC::Unreal
