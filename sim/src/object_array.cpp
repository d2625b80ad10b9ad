// The object array of the host API (Unreal/UObjectArray.hpp), its items and
// weak pointers (Unreal/FWeakObjectPtr.hpp), played by the world's registry.
#include <Unreal/FWeakObjectPtr.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectArray.hpp>

#include "sim/world.hpp"

namespace RC::Unreal {

int32 UObjectBase::GetInternalIndex()
{
    return InternalIndex;
}

int32 UObjectBase::GetInternalIndex() const
{
    return InternalIndex;
}

// Looks the item up by index on each call, so the result follows what the world holds in that slot
// now.
const FUObjectItem* UObjectBase::GetObjectItem() const
{
    return sim::World::get().object_item(InternalIndex);
}

FUObjectItem* UObjectBase::GetObjectItem()
{
    return sim::World::get().object_item(InternalIndex);
}

namespace {
constexpr int32 Bit(EInternalObjectFlags flag)
{
    return static_cast<int32>(flag);
}
} // namespace

FUObjectArray GUObjectArray;

UObject* FUObjectItem::GetUObject() const
{
    return Object;
}
int32 FUObjectItem::GetSerialNumber() const
{
    return SerialNumber;
}
bool FUObjectItem::HasAnyFlags(EInternalObjectFlags InFlags) const
{
    // One shared bit is enough; a mask of several flags does not need them all.
    return (Flags & Bit(InFlags)) != 0;
}
bool FUObjectItem::IsRootSet() const
{
    return HasAnyFlags(EInternalObjectFlags::RootSet);
}
bool FUObjectItem::IsPendingKill() const
{
    return HasAnyFlags(EInternalObjectFlags::PendingKill);
}
bool FUObjectItem::IsUnreachable() const
{
    return HasAnyFlags(EInternalObjectFlags::Unreachable);
}
// Stricter than a null check: an object already marked for destruction still sits in its item, but
// is not valid.
bool FUObjectItem::IsValid() const
{
    return Object && !IsUnreachable() && !IsPendingKill();
}
void FUObjectItem::SetRootSet()
{
    Flags |= Bit(EInternalObjectFlags::RootSet);
}
void FUObjectItem::UnsetRootSet()
{
    Flags &= ~Bit(EInternalObjectFlags::RootSet);
}
// The engine's flags that keep an object from garbage collection.
void FUObjectItem::SetGCKeep()
{
    Flags |= Bit(EInternalObjectFlags::GarbageCollectionKeepFlags);
}
void FUObjectItem::UnsetGCKeep()
{
    Flags &= ~Bit(EInternalObjectFlags::GarbageCollectionKeepFlags);
}

FUObjectItem* FUObjectArray::IndexToObject(int32 Index)
{
    return sim::World::get().object_item(Index);
}

// Asking for a serial number may change the item, as the registry gives one only on the first
// request.
int32 FUObjectArray::AllocateSerialNumber(int32 Index)
{
    return sim::World::get().allocate_serial(Index);
}

// Reads the item without a null check, so callers test it first. An unreachable object is stale
// whatever the second argument says; a pending-kill one only when that argument is false.
bool FUObjectArray::IsStale(FUObjectItem* ObjectItem, bool bEvenIfPendingKill)
{
    return ObjectItem->IsUnreachable() || (!bEvenIfPendingKill && ObjectItem->IsPendingKill());
}

bool FUObjectArray::IsValid(FUObjectItem* ObjectItem, bool bEvenIfPendingKill)
{
    return ObjectItem && ObjectItem->GetUObject() && !IsStale(ObjectItem, bEvenIfPendingKill);
}

// The array is played by the world, so there is no address to take.
void FUObjectArray::SetupGUObjectArrayAddress(void*) {}

void FUObjectArray::AddUObjectCreateListener(FUObjectCreateListener* Listener)
{
    sim::World::get().add_create_listener(Listener);
}
void FUObjectArray::RemoveUObjectCreateListener(FUObjectCreateListener* Listener)
{
    sim::World::get().remove_create_listener(Listener);
}
void FUObjectArray::AddUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
    sim::World::get().add_delete_listener(Listener);
}
void FUObjectArray::RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
    sim::World::get().remove_delete_listener(Listener);
}

int32_t FUObjectArray::GetNumElements()
{
    return sim::World::get().object_item_count();
}

int32_t FUObjectArray::GetNumChunks()
{
    constexpr int32_t kChunk = 64 * 1024; // the engine's items per chunk
    // Rounds up: 65536 items make 1 chunk, 65537 make 2, and none make 0.
    return (GetNumElements() + kChunk - 1) / kChunk;
}

// Locking does nothing here, so holding the lock keeps no other thread out.
void FUObjectArray::LockGUObjectArray() {}
void FUObjectArray::UnlockGUObjectArray() {}

bool FWeakObjectPtr::SerialNumbersMatch(FUObjectItem* ObjectItem) const
{
    return ObjectItem && ObjectItem->GetSerialNumber() == ObjectSerialNumber;
}

FUObjectItem* FWeakObjectPtr::InternalGetObjectItem() const
{
    // An item nobody has asked a serial number for also holds 0. Without this test an unassigned
    // pointer could match such an item.
    if (ObjectSerialNumber == 0 || ObjectIndex < 0)
        return nullptr;
    FUObjectItem* item = FUObjectArray::IndexToObject(ObjectIndex);
    return SerialNumbersMatch(item) ? item : nullptr;
}

UObject* FWeakObjectPtr::InternalGet(bool bEvenIfPendingKill) const
{
    FUObjectItem* item = InternalGetObjectItem();
    // A matching serial number is not enough: between being unlinked and buried, an object keeps
    // its number but is flagged unreachable, and the result is null.
    return FUObjectArray::IsValid(item, bEvenIfPendingKill) ? item->GetUObject() : nullptr;
}

void FWeakObjectPtr::Reset()
{
    ObjectIndex = -1;
    ObjectSerialNumber = 0;
}

// Stores the index and serial number, never the address. When the slot is freed its serial number
// goes back to 0, and a later object there gets a new one, so this pointer stops matching instead
// of finding the newcomer. The object must still be alive, as its index is read from it.
void FWeakObjectPtr::operator=(const UObject* Object)
{
    if (!Object) {
        Reset();
        return;
    }
    ObjectIndex = Object->GetInternalIndex();
    ObjectSerialNumber = FUObjectArray::AllocateSerialNumber(ObjectIndex);
}

UObject* FWeakObjectPtr::Get() const
{
    return InternalGet(false);
}

UObject* FWeakObjectPtr::Get(bool bEvenIfPendingKill) const
{
    return InternalGet(bEvenIfPendingKill);
}

bool FWeakObjectPtr::IsStale(bool bIncludingIfPendingKill, bool bThreadsafeTest) const
{
    if (ObjectSerialNumber == 0)
        return false; // never assigned, or reset
    FUObjectItem* item = ObjectIndex < 0 ? nullptr : FUObjectArray::IndexToObject(ObjectIndex);
    // A null item fails the match too, so an assigned pointer whose slot is gone or reused is
    // stale.
    if (!SerialNumbersMatch(item))
        return true;
    // With bThreadsafeTest the answer rests on the serial number alone and the item's flags are
    // not read.
    return !bThreadsafeTest && FUObjectArray::IsStale(item, bIncludingIfPendingKill);
}

} // namespace RC::Unreal
