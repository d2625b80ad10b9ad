#pragma once
// A reference to an object that does not keep it alive. It holds the object's
// index and the serial number of its item (given when the pointer is
// assigned): once the object is unreachable or deleted, or another object has
// its index, Get() is null.
#include <bit>
#include <cstdint>

#include <Unreal/Common.hpp>

namespace RC::Unreal {

class UObject;
struct FUObjectItem;

struct RC_UE4SS_API FWeakObjectPtr {
    FWeakObjectPtr() = default;
    FWeakObjectPtr(UObject* Object) { *this = Object; }

    auto operator=(const UObject* Object) -> void;
    // Points at no object.
    auto Reset() -> void;

    // The object while it lives, else null; bEvenIfPendingKill: also one that
    // is pending kill.
    auto Get() const -> UObject*;
    auto Get(bool bEvenIfPendingKill) const -> UObject*;
    // Pointed at an object once that is no longer there (a pointer never
    // assigned is not stale).
    auto IsStale(bool bIncludingIfPendingKill = true, bool bThreadsafeTest = false) const -> bool;
    auto SerialNumbersMatch(FUObjectItem* ObjectItem) const -> bool;

private:
    auto InternalGetObjectItem() const -> FUObjectItem*;
    auto InternalGet(bool bEvenIfPendingKill) const -> UObject*;

    int32_t ObjectIndex{-1};
    int32_t ObjectSerialNumber{};
};

template <class T = UObject, class TWeakObjectPtrBase = FWeakObjectPtr>
struct TWeakObjectPtr;

// FWeakObjectPtr typed: Get() gives a T*.
template <class T, class TWeakObjectPtrBase>
struct TWeakObjectPtr : private TWeakObjectPtrBase {
    TWeakObjectPtr() = default;
    TWeakObjectPtr(T* Object) : TWeakObjectPtrBase(std::bit_cast<UObject*>(Object)) {}

    T* Get() { return std::bit_cast<T*>(TWeakObjectPtrBase::Get()); }
};

} // namespace RC::Unreal
