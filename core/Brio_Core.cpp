#include "core/Brio_Core.hpp"

#include "mod/log.hpp"
#include "mod/utf8_converter.hpp"

void Brio_Core::LogMessage(RC::StringType message, bool useLevelTwo)
{
    MLoaf::LogMessage(std::move(message), useLevelTwo);
}

void Brio_Core::LogMessage(std::string message, bool useLevelTwo)
{
    MLoaf::LogMessage(std::move(message), useLevelTwo);
}

std::string Brio_Core::FStringToUtf8(RC::Unreal::FString text)
{
    const RC::CharType* chars =
        text.Num() != 0 ? text.GetCharData() : RC::Unreal::TStringBase<RC::CharType>::GetEmptyString();
    std::size_t length = 0;
    while (chars[length] != 0)
        ++length;
    return MLoaf::SharedUtf8Converter().to_bytes(chars, length);
}

RC::Unreal::FString Brio_Core::WideToFString(RC::StringType text)
{
    return RC::Unreal::FString(text.c_str());
}
