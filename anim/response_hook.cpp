#include <optional>
#include <stdexcept>

#include "anim/Brio_Anim_Core.hpp"
#include "core/Brio_Core.hpp"
#include "host/boundary.hpp"
#include "host/log.hpp"

namespace Brio_Anim {
namespace {
void AnswerResponse(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    // Through the contract, which the declaration was checked against before hooking.
    RC::Unreal::FString& response = MLoaf::Contract::At<Contract::GetResponse_Response>(Context.TheStack.Locals());
    // The answer never depends on the incoming text: a text the converter
    // rejects gets one line of its own and is answered all the same.
    std::optional<std::string> text;
    try {
        text = Brio_Core::FStringToUtf8(response);
    } catch (const std::range_error&) {
    }
    if (text)
        MLoaf::LogMessage(*text, false);
    else
        MLoaf::LogMessage(STR("Brio_Anim : GetResponse : Response text is not valid UTF-16, not logged"), false);
    static const RC::StringType kAnswer = STR("CPPResponse");
    RC::Unreal::FString answer = Brio_Core::WideToFString(kAnswer);
    // The only write, and the last step: a failure before it leaves the parameter as it was.
    response = answer;
}
} // namespace

// Reads nothing of the animation core, its custom data.
void GetResponseHandler(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    MLoaf::ContainExceptions("Brio_Anim : GetResponse", [&] { AnswerResponse(Context); });
}

} // namespace Brio_Anim
