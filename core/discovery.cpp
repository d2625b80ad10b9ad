/*
 * Carries out the steps of a discovery that need no template: registering its tick callback,
 * finding a function by path, and hooking it. HookOnce screens out null and already hooked
 * functions, then HookIfDeclared checks the declaration before it registers anything. The shared
 * State ties these to the pass: its callback count keeps Restart from registering a second tick
 * callback, and its refused flag holds back the completion step.
 */
#include "core/discovery.hpp"

#include <optional>
#include <string>

#include "host/log.hpp"

namespace MLoaf::Discovery {

void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext&, void*) noexcept {}

void StartScan(State& state, const RC::Unreal::Hook::EngineTickCallbackWithData& callback, const RC::CharType* owner,
               const RC::CharType* name)
{
    RC::Unreal::Hook::FCallbackOptions options{false, false, owner, name};
    RegisterEngineTickPreCallbackAndRecord(callback, std::move(options));
    // Counted only after the registration returns, so one that throws leaves the count unchanged.
    ++state.callbacks;
}

void Restart(State& state, const RC::Unreal::Hook::EngineTickCallbackWithData& callback, const RC::CharType* owner,
             const RC::CharType* name)
{
    state.refused = false;
    if (state.callbacks <= 0)
        StartScan(state, callback, owner, name);
}

RC::Unreal::UFunction* FindLibraryFunction(RC::StringViewType library, std::string_view name)
{
    RC::StringType path;
    // The 1 is the colon: "/Game/A.A_C" and "Go" give "/Game/A.A_C:Go".
    path.reserve(library.size() + 1 + name.size());
    path.append(library).push_back(STR(':'));
    path.append(name.begin(), name.end());
    return static_cast<RC::Unreal::UFunction*>(
        RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
}

bool HookIfDeclared(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
                    void* owner, State* state)
{
    if (std::optional<std::string> refusal = Contract::CheckDeclaration(contract, function)) {
        // Noted first: the refusal stands even when its line cannot be logged.
        if (state)
            state->refused = true;
        LogMessage(*refusal, false);
        return false;
    }
    ids = RegisterHookAndRecord(function, pre, &EmptyPostCallback, owner);
    return true;
}

bool HookOnce(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
              void* owner, State& state)
{
    // A refused function keeps the ids 0 and 0, so this test alone does not tell it from a new
    // one.
    if (ids != HookIds{0, 0} || !function)
        return false;
    return HookIfDeclared(function, ids, contract, pre, owner, &state);
}

} // namespace MLoaf::Discovery
