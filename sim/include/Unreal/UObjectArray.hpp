#pragma once
// The engine's object array: each object's item, and the listeners told when
// objects are created or deleted.
#include <Unreal/Common.hpp>

namespace sim {
class ObjectRegistry;
}

namespace RC::Unreal {

class UObject;
class UObjectBase;

class RC_UE4SS_API FUObjectCreateListener {
public:
    virtual ~FUObjectCreateListener() = default;
    virtual void NotifyUObjectCreated(const class UObjectBase* Object, int32 Index) = 0;
    virtual void OnUObjectArrayShutdown() = 0;
};

// Told of each object the engine deletes, while it is being deleted: the
// pointer names it, but the object is no longer whole.
class RC_UE4SS_API FUObjectDeleteListener {
public:
    virtual ~FUObjectDeleteListener() = default;
    virtual void NotifyUObjectDeleted(const class UObjectBase* Object, int32 Index) = 0;
    virtual void OnUObjectArrayShutdown() = 0;
};

// An object's entry in the object array. It outlives the object: a deleted
// object's item holds no object, and the next object given its index gets a
// new serial number.
struct RC_UE4SS_API FUObjectItem {
    auto IsUnreachable() const -> bool;
    auto SetRootSet() -> void;
    auto UnsetRootSet() -> void;
    auto SetGCKeep() -> void;
    auto UnsetGCKeep() -> void;
    auto GetUObject() const -> class UObject*;

private:
    friend class sim::ObjectRegistry;
    friend struct FWeakObjectPtr;
    UObject* Object{};
    int32 SerialNumber{};
    bool bUnreachable{};
    bool bRootSet{};
    bool bGCKeep{};
};

class RC_UE4SS_API UObjectArray {
public:
    auto static SetupGUObjectArrayAddress(void* address) -> void;

public:
    // True when the item holds a live object.
    auto static IsValid(FUObjectItem* ObjectItem, bool bEvenIfPendingKill) -> bool;
    static void AddUObjectCreateListener(FUObjectCreateListener* Listener);
    static void RemoveUObjectCreateListener(FUObjectCreateListener* Listener);
    static void AddUObjectDeleteListener(FUObjectDeleteListener* Listener);
    static void RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener);
    static int32_t GetNumElements();
    static int32_t GetNumChunks();
    void LockGUObjectArray();
    void UnlockGUObjectArray();
};

} // namespace RC::Unreal
