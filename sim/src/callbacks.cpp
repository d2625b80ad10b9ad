/*
 * Words a refused callback as a violation and keeps it for the session, and fills and reads the
 * iteration data that callbacks receive. CallGate::refuse() builds the text from the call site,
 * and report() adds the mod call in progress and stores it. IterationAccess gives the callback
 * lists one place to name a registration, log it, prepare the data before a callback and read its
 * answers afterwards.
 */
#include "sim/callbacks.hpp"

#include <DynamicOutput/Output.hpp>

#include "sim/callback_list.hpp"
#include "sim/loader.hpp"
#include "sim/utf16.hpp"

namespace sim {

using RC::Unreal::Hook::FCallbackOptions;

void CallGate::refuse(const CallSite& site)
{
    // With no loader active, or no mod name found for the code address, the text ends in "of no
    // mod's library".
    std::string text = "refused a call into unloaded code: " + call_text(site.what, site.owner, site.hook, site.detail);
    const ModLoader* loader = ModLoader::active();
    RC::StringViewType mod = loader ? loader->mod_name_at(site.code) : RC::StringViewType();
    text += mod.empty() ? std::string(", of no mod's library") : ", of mod " + nul_escaped(mod);
    report(std::move(text));
}

void CallGate::report(std::string text)
{
    // The description is added before the lock is taken, so the mutex covers only the shared list.
    if (ModCall::active())
        text += " (" + ModCall::describe() + ")";
    std::lock_guard lock(m_mutex);
    m_violations.push_back(std::move(text));
}

CallGate::Stack& CallGate::running()
{
    // One stack per thread: a callback running on one thread does not count as running on another.
    thread_local Stack stack;
    return stack;
}

void IterationAccess::select(Data& data, std::uint64_t handle, const FCallbackOptions& options)
{
    auto& impl = data.Impl;
    impl.CallbackId = handle;
    impl.CallbackName = options.HookName;
    impl.OwnerModName = options.OwnerModName;
    impl.bReadOnly = options.bReadonly;
    // Cleared so that one callback's RemoveSelf() is not taken for the next one's.
    // bPreventOriginal is left as it is: a prevention outlasts the callback that asked for it.
    impl.bRemoveSelf = false;
}

bool IterationAccess::removed_self(const Data& data)
{
    return data.Impl.bRemoveSelf;
}

bool IterationAccess::prevented(const Data& data)
{
    return data.Impl.bPreventOriginal;
}

void IterationAccess::fill_defaults(FCallbackOptions& options, bool post)
{
    if (options.OwnerModName.empty())
        options.OwnerModName = STR("UnknownMod");
    if (options.HookName.empty())
        options.HookName = post ? STR("PostHook") : STR("PreHook");
}

void IterationAccess::log_registration(RC::StringViewType detour, const FCallbackOptions& options, bool post,
                                       std::uint64_t handle)
{
    // Ids go on counting over a session's scenarios: the line leaves them out.
    static_cast<void>(handle);
    RC::Output::send<RC::LogLevel::Verbose>(STR("Registered {} {} callback '{}' of mod '{}'\n"), detour,
                                            post ? STR("post") : STR("pre"), options.HookName, options.OwnerModName);
}

void IterationAccess::log_exception(const char* what)
{
    auto text = utf16_from_utf8<RC::CharType>(what ? what : "");
    RC::Output::send<RC::LogLevel::Error>(STR("Hook threw exception: \"{}\", removing hook!\n"), text);
}

} // namespace sim
