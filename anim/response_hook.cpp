#include <optional>
#include <stdexcept>

#include "anim/Brio_Anim_Core.hpp"
#include "core/Brio_Core.hpp"
#include "mod/host/boundary.hpp"
#include "mod/host/log.hpp"

namespace Brio_Anim {

void GetResponsePostCallback(RC::Unreal::UnrealScriptFunctionCallableContext&, void*) noexcept {}

namespace {
void AnswerResponse(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    // Through the contract, which the declaration was checked against before hooking.
    RC::Unreal::FString* response = &MLoaf::Contract::At<Contract::GetResponse_Response>(Context.TheStack.Locals());
    // The answer never depends on the incoming text: a text the converter
    // rejects gets one line of its own and is answered all the same.
    std::optional<std::string> text;
    try {
        text = Brio_Core::FStringToUtf8(RC::Unreal::FString(*response));
    } catch (const std::range_error&) {
    }
    if (text)
        MLoaf::LogMessage(std::move(*text), false);
    else
        MLoaf::LogMessage(
            RC::StringType(STR("Brio_Anim : GetResponse : Response text is not valid UTF-16, not logged")), false);
    RC::Unreal::FString answer = Brio_Core::WideToFString(RC::StringType(STR("CPPResponse")));
    // The only write, and the last step: a failure before it leaves the parameter as it was.
    *response = answer;
}
} // namespace

void GetResponseHandler(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    MLoaf::ContainExceptions("Brio_Anim : GetResponse", [&] { AnswerResponse(Context); });
}

} // namespace Brio_Anim
