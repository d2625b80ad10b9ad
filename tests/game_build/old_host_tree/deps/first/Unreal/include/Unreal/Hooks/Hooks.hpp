#pragma once
// What the configure check looks for; the build's declarations come from sim/include.
#include <functional>
namespace RC::Unreal::Hook {
struct FCallbackOptions {
    bool bOnce = false;
};
auto RegisterEngineTickPreCallback(std::function<void()> callback, FCallbackOptions options) -> unsigned long long;
} // namespace RC::Unreal::Hook
