#pragma once
// What a running hook callback knows of its own run.
#include <Common.hpp>
#include <String/StringType.hpp>

namespace sim {
class ProcessEventTable;
class TickTable;
class World;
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

private:
    friend class sim::ProcessEventTable;
    friend class sim::TickTable;
    friend class sim::World;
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

template <>
class TCallbackIterationData<void> : public Internal::FCallbackIterationDataCommonImpl {
public:
    explicit TCallbackIterationData(StringViewType OwnerDetourName) : FCallbackIterationDataCommonImpl(OwnerDetourName)
    {
    }
    TCallbackIterationData(const TCallbackIterationData&) = delete;
    TCallbackIterationData(TCallbackIterationData&&) = delete;
    TCallbackIterationData& operator=(const TCallbackIterationData&) = delete;
    TCallbackIterationData& operator=(TCallbackIterationData&&) = delete;
};

} // namespace RC::Unreal::Hook
