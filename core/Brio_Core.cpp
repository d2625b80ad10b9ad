#include "core/Brio_Core.hpp"

#include "host/utf8_converter.hpp"

std::string Brio_Core::FStringToUtf8(const RC::Unreal::FString& text)
{
    // operator* gives the characters, or the empty text when there are none;
    // the buffer holds the array's element count of code units.
    const RC::CharType* chars = *text;
    const auto units = text.GetCharArray().Num();
    return MLoaf::SharedUtf8Converter().to_bytes_until_nul(chars, units > 0 ? static_cast<std::size_t>(units) : 1);
}

RC::Unreal::FString Brio_Core::WideToFString(const RC::StringType& text)
{
    return RC::Unreal::FString(text.c_str());
}
