/*
 * Carries out the discovery steps that need no template: starting or restarting the scan, finding
 * a function by path and hooking it. State ties them to the tick callback: StartScan and Resume
 * clear the idle flag that Pass sets, and a refusal recorded while hooking keeps Pass from running
 * its completion step.
 */
#include "core/discovery.hpp"

#include <optional>
#include <string>

#include "host/log.hpp"

namespace MLoaf::Discovery {

void EmptyPostCallback(RC::Unreal::UnrealScriptFunctionCallableContext&, void*) noexcept {}

void StartScan(State& state, float& elapsed, const RC::Unreal::Hook::EngineTickCallbackWithData& callback,
               const RC::CharType* owner, const RC::CharType* name)
{
    // Cleared on both paths: left set, it would make Resume do nothing and Pass remove the
    // callback once all is found.
    state.stopped.store(false);
    if (state.idle) {
        state.idle = false;
        elapsed = 0.0f;
        return;
    }
    RC::Unreal::Hook::FCallbackOptions options{false, false, owner, name};
    RegisterEngineTickPreCallbackAndRecord(callback, std::move(options));
    // Counted after registration, so an exception there leaves the count unchanged.
    ++state.callbacks;
}

void Resume(State& state, float& elapsed) noexcept
{
    if (!state.idle || state.stopped.load())
        return;
    state.idle = false;
    elapsed = 0.0f;
}

RC::Unreal::UFunction* FindLibraryFunction(RC::StringViewType library, std::string_view name)
{
    RC::StringType path;
    path.reserve(library.size() + 1 + name.size());
    path.append(library).push_back(STR(':'));
    // Widens char by char without decoding, which suits ASCII names.
    path.append(name.begin(), name.end());
    return static_cast<RC::Unreal::UFunction*>(
        RC::Unreal::UObjectGlobals::FindObject(nullptr, nullptr, path.c_str(), false, nullptr));
}

bool HookIfDeclared(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
                    void* owner, State* state, unsigned refusal)
{
    if (std::optional<std::string> mismatch = Contract::CheckDeclaration(contract, function)) {
        // Noted first: the refusal stands even when its line cannot be logged.
        if (state)
            state->refused |= refusal;
        LogMessage(*mismatch, false);
        return false;
    }
    ids = RegisterHookAndRecord(function, pre, &EmptyPostCallback, owner);
    return true;
}

bool HookOnce(RC::Unreal::UFunction* function, HookIds& ids, const Contract::Function& contract, HookHandler pre,
              void* owner, State& state, unsigned refusal)
{
    // Zero ids mean not hooked; a refused function keeps them, so another call checks it again.
    if (ids != HookIds{0, 0} || !function)
        return false;
    return HookIfDeclared(function, ids, contract, pre, owner, &state, refusal);
}

} // namespace MLoaf::Discovery
