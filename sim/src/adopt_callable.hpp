#pragma once
// Takes a callable the way the stand-in keeps it (sim::Callable). Included only
// by the stand-in's own sources, so that the rebuilt callable is this library's.
#include <functional>
#include <utility>

#include "sim/callback_list.hpp"
#include "sim/callbacks.hpp"

namespace sim {

template <typename Signature>
struct NoexceptOf;
template <typename R, typename... Args>
struct NoexceptOf<R(Args...)> {
    using type = R(Args...) noexcept;
};

// The code that registers a callback: the host function the mod called notes
// its return address for the callables it takes (the outermost one wins).
inline const void* g_registering_code = nullptr;

class RegisteringCode {
public:
    explicit RegisteringCode(const void* code) : m_outer(g_registering_code == nullptr)
    {
        if (m_outer)
            g_registering_code = code;
    }
    RegisteringCode(const RegisteringCode&) = delete;
    RegisteringCode& operator=(const RegisteringCode&) = delete;
    ~RegisteringCode()
    {
        if (m_outer)
            g_registering_code = nullptr;
    }

private:
    bool m_outer;
};

// A callable that holds a plain function (noexcept or not) is rebuilt here;
// another is kept as the registering code's.
template <typename Signature>
void adopt_callable(const std::function<Signature>& from, Callable<Signature>& to)
{
    if (auto* fn = from.template target<Signature*>()) {
        to.call = *fn;
        to.code = reinterpret_cast<const void*>(*fn);
    } else if (auto* nothrow_fn = from.template target<typename NoexceptOf<Signature>::type*>()) {
        Signature* plain = *nothrow_fn;
        to.call = plain;
        to.code = reinterpret_cast<const void*>(plain);
    } else {
        to.call = from;
        to.code = g_registering_code;
        to.foreign = g_registering_code != nullptr;
    }
}

template <typename Signature>
std::uint64_t CallbackList<Signature>::add(const std::function<Signature>& callback,
                                           RC::Unreal::Hook::FCallbackOptions options, bool post)
{
    if (!callback)
        return RC::Unreal::Hook::ERROR_ID;
    std::uint64_t handle = m_next_handle++;
    IterationAccess::fill_defaults(options, post);
    IterationAccess::log_registration(m_detour, options, post, handle);
    Entry entry{handle, {}, std::make_shared<const RC::Unreal::Hook::FCallbackOptions>(std::move(options)), post};
    adopt_callable(callback, entry.callback);
    m_entries.push_back(std::move(entry));
    return handle;
}

} // namespace sim
