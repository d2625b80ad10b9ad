#pragma once
// Takes a callable the way the stand-in keeps it (sim::Callable). Included only
// by the stand-in's own sources, so that the rebuilt callable is this library's.
#include <functional>

#include "sim/callbacks.hpp"

namespace sim {

template <typename Signature>
struct NoexceptOf;
template <typename R, typename... Args>
struct NoexceptOf<R(Args...)> {
    using type = R(Args...) noexcept;
};

// A callable that holds a plain function (noexcept or not) is rebuilt here.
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
        to.code = nullptr;
    }
}

} // namespace sim
