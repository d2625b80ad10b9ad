#pragma once
// What a running hook callback knows of its own run.
#include <Common.hpp>
#include <String/StringType.hpp>
#include <Unreal/Hooks/GlobalCallbackId.hpp>

namespace sim {
struct IterationAccess;
} // namespace sim

namespace RC::Unreal::Hook {

namespace Internal {
class RC_UE4SS_API FCallbackIterationDataCommonImpl {
public:
    explicit FCallbackIterationDataCommonImpl(StringViewType OwnerDetourName);
    FCallbackIterationDataCommonImpl(const FCallbackIterationDataCommonImpl&) = delete;
    FCallbackIterationDataCommonImpl& operator=(const FCallbackIterationDataCommonImpl&) = delete;

    auto PreventOriginalFunctionCall() -> void;
    auto OriginalFunctionCallPrevented() const -> bool;
    auto GetCallbackName() const -> StringViewType;
    auto GetOwnerModName() const -> StringViewType;
    auto GetDetourName() const -> StringViewType;
    // Unregisters the running callback: it is not called again.
    auto RemoveSelf() -> void;
    auto Log(StringViewType Message) const -> void;
    auto IsReadOnly() const -> bool;
    // The id the running callback was registered with.
    auto GetCallbackId() const -> GlobalCallbackId;

private:
    friend struct sim::IterationAccess;
    GlobalCallbackId CallbackId = ERROR_ID;
    StringViewType DetourName;
    StringViewType CallbackName;
    StringViewType OwnerModName;
    bool bReadOnly = false;
    bool bRemoveSelf = false;
    bool bPreventOriginal = false;
};
} // namespace Internal

template <class ReturnType>
class TCallbackIterationData;

// What a callback without a return value may ask of its run. It holds the
// common implementation; it does not derive from it.
template <>
class TCallbackIterationData<void> {
public:
    explicit TCallbackIterationData(StringViewType OwnerDetourName) : Impl(OwnerDetourName) {}
    TCallbackIterationData(const TCallbackIterationData&) = delete;
    TCallbackIterationData(TCallbackIterationData&&) = delete;
    TCallbackIterationData& operator=(const TCallbackIterationData&) = delete;
    TCallbackIterationData& operator=(TCallbackIterationData&&) = delete;

    // The engine's function is not called after the callbacks (not from a readonly callback).
    auto PreventOriginalFunctionCall() -> void { Impl.PreventOriginalFunctionCall(); }
    auto OriginalFunctionCallPrevented() const -> bool { return Impl.OriginalFunctionCallPrevented(); }
    auto GetCallbackName() const -> StringViewType { return Impl.GetCallbackName(); }
    auto GetOwnerModName() const -> StringViewType { return Impl.GetOwnerModName(); }
    auto GetDetourName() const -> StringViewType { return Impl.GetDetourName(); }
    // Unregisters the running callback: it is not called again.
    auto RemoveSelf() -> void { Impl.RemoveSelf(); }
    auto Log(StringViewType Message) const -> void { Impl.Log(Message); }
    auto IsReadOnly() const -> bool { return Impl.IsReadOnly(); }

private:
    friend struct sim::IterationAccess;
    Internal::FCallbackIterationDataCommonImpl Impl;
};

} // namespace RC::Unreal::Hook
