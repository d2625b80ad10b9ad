#pragma once
// The engine's object array, GUObjectArray: an item for every object index,
// holding the object, its internal flags and the serial number that weak
// pointers compare; and the listeners the engine tells when objects are made
// or deleted.
#include <Unreal/Common.hpp>
#include <Unreal/UnrealFlags.hpp>

namespace sim {
class ObjectRegistry;
}

namespace RC::Unreal {

class UObject;
class UObjectBase;

// The engine calls a listener through its virtual table: the order of the
// virtual functions below is the engine's.
class RC_UE4SS_API FUObjectCreateListener {
public:
    virtual ~FUObjectCreateListener() = default;
    virtual void NotifyUObjectCreated(const UObjectBase* Object, int32 Index) = 0;
    virtual void OnUObjectArrayShutdown() = 0;
};

// Told of each object the engine deletes, while it is being deleted: the
// pointer names it, but the object is no longer whole. The engine may call it
// on the garbage collector's thread.
class RC_UE4SS_API FUObjectDeleteListener {
public:
    virtual ~FUObjectDeleteListener() = default;
    virtual void NotifyUObjectDeleted(const UObjectBase* Object, int32 Index) = 0;
    virtual void OnUObjectArrayShutdown() = 0;
};

// An object's entry in the object array. It outlives the object: a deleted
// object's item holds none, and the index is given to a later object, whose
// weak pointers get a new serial number.
struct RC_UE4SS_API FUObjectItem {
    auto GetUObject() const -> UObject*;
    // 0 until a weak pointer to the object is made (FUObjectArray::AllocateSerialNumber).
    auto GetSerialNumber() const -> int32;

    auto HasAnyFlags(EInternalObjectFlags InFlags) const -> bool;
    auto IsRootSet() const -> bool;
    // The stand-in has no pending kill: an object is live, or unreachable while
    // it is being deleted.
    auto IsPendingKill() const -> bool;
    auto IsUnreachable() const -> bool;
    // Holds an object that is neither unreachable nor pending kill.
    auto IsValid() const -> bool;

    auto SetRootSet() -> void;
    auto UnsetRootSet() -> void;
    auto SetGCKeep() -> void;
    auto UnsetGCKeep() -> void;

private:
    friend class sim::ObjectRegistry;
    friend class FUObjectArray;
    // The engine's layout of an item.
    UObject* Object{};
    int32 Flags{};
    int32 ClusterRootIndex{};
    int32 SerialNumber{};
};

class RC_UE4SS_API FUObjectArray {
public:
    // The item of an object index, or null past the array's end.
    static auto IndexToObject(int32 Index) -> FUObjectItem*;
    // The item's serial number, given one first if it has none yet.
    static auto AllocateSerialNumber(int32 Index) -> int32;
    // The item holds an object that is unreachable (or, unless
    // bEvenIfPendingKill, pending kill); the item must not be null.
    static auto IsStale(FUObjectItem* ObjectItem, bool bEvenIfPendingKill) -> bool;
    // The item is not null and holds a live object.
    static auto IsValid(FUObjectItem* ObjectItem, bool bEvenIfPendingKill) -> bool;

    static auto GetNumElements() -> int32_t;
    static auto GetNumChunks() -> int32_t;

    static void AddUObjectCreateListener(FUObjectCreateListener* Listener);
    static void RemoveUObjectCreateListener(FUObjectCreateListener* Listener);
    static void AddUObjectDeleteListener(FUObjectDeleteListener* Listener);
    static void RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener);

    void LockGUObjectArray();
    void UnlockGUObjectArray();

    static auto SetupGUObjectArrayAddress(void* address) -> void;
};
using UObjectArray = FUObjectArray;

// The engine's one object array; its members are static, so
// GUObjectArray.IndexToObject(i) and FUObjectArray::IndexToObject(i) agree.
extern RC_UE4SS_API FUObjectArray GUObjectArray;

} // namespace RC::Unreal
