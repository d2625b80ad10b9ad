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
    const bool empty = text.Num() == 0;
    const RC::CharType* chars = !empty ? text.GetCharData() : RC::Unreal::TStringBase<RC::CharType>::GetEmptyString();
    // The FString's buffer holds its element count of code units.
    const std::size_t readable = empty ? 1 : static_cast<std::size_t>(text.Num() > 0 ? text.Num() : 0);
    return MLoaf::SharedUtf8Converter().to_bytes_until_nul(chars, readable);
}

RC::Unreal::FString Brio_Core::WideToFString(RC::StringType text)
{
    return RC::Unreal::FString(text.c_str());
}
