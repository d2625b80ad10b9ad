#pragma once
// A reference to an object that does not keep it alive: Get() is null once
// the object is deleted, also when another object has taken its index.
#include <bit>
#include <cstdint>

#include <Unreal/Common.hpp>

namespace RC::Unreal {

class UObject;
struct FUObjectItem;

struct RC_UE4SS_API FWeakObjectPtr {
private:
    int32_t ObjectIndex{};
    int32_t ObjectSerialNumber{};

    auto InternalGetObjectItem() const -> struct FUObjectItem*;
    auto InternalGet(bool bEvenIfPendingKill) const -> class UObject*;
    auto Reset() -> void;

public:
    auto operator=(class UObject*) -> void;

public:
    auto SerialNumbersMatch(struct FUObjectItem*) const -> bool;
    auto Get() const -> class UObject*;
};

template <class T = UObject, class TWeakObjectPtrBase = FWeakObjectPtr>
struct TWeakObjectPtr;

template <class T, class TWeakObjectPtrBase>
struct TWeakObjectPtr : private TWeakObjectPtrBase {
    T* Get() { return std::bit_cast<T*>(TWeakObjectPtrBase::Get()); }
};

} // namespace RC::Unreal
