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

const FUObjectItem* UObjectBase::GetObjectItem() const
{
    return sim::World::get().object_item(InternalIndex);
}

// Null when the index has no item; the item itself belongs to the world.
FUObjectItem* UObjectBase::GetObjectItem()
{
    return sim::World::get().object_item(InternalIndex);
}

bool FUObjectItem::IsUnreachable() const
{
    return bUnreachable;
}
void FUObjectItem::SetRootSet()
{
    bRootSet = true;
}
void FUObjectItem::UnsetRootSet()
{
    bRootSet = false;
}
void FUObjectItem::SetGCKeep()
{
    bGCKeep = true;
}
void FUObjectItem::UnsetGCKeep()
{
    bGCKeep = false;
}
UObject* FUObjectItem::GetUObject() const
{
    return Object;
}

void UObjectArray::SetupGUObjectArrayAddress(void*) {}

// An item stops being valid as soon as ObjectRegistry::unlink() marks it unreachable, although
// Object still points at the object until bury() clears it. The second argument makes no
// difference.
bool UObjectArray::IsValid(FUObjectItem* ObjectItem, bool)
{
    // The stand-in has no pending kill: an object is live or destroyed.
    return ObjectItem && ObjectItem->GetUObject() && !ObjectItem->IsUnreachable();
}

void UObjectArray::AddUObjectCreateListener(FUObjectCreateListener* Listener)
{
    sim::World::get().add_create_listener(Listener);
}
void UObjectArray::RemoveUObjectCreateListener(FUObjectCreateListener* Listener)
{
    sim::World::get().remove_create_listener(Listener);
}
void UObjectArray::AddUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
    sim::World::get().add_delete_listener(Listener);
}
void UObjectArray::RemoveUObjectDeleteListener(FUObjectDeleteListener* Listener)
{
    sim::World::get().remove_delete_listener(Listener);
}

int32_t UObjectArray::GetNumElements()
{
    return sim::World::get().object_item_count();
}

int32_t UObjectArray::GetNumChunks()
{
    constexpr int32_t kChunk = 64 * 1024; // the engine's items per chunk
    // Rounds up: 65,536 items fill one chunk, 65,537 need two, and an empty array has none.
    return (GetNumElements() + kChunk - 1) / kChunk;
}

void UObjectArray::LockGUObjectArray() {}
void UObjectArray::UnlockGUObjectArray() {}

// An index alone does not identify an object, since the registry hands freed items to new objects.
// ObjectRegistry::adopt() gives the item another serial number each time, so a pointer to the
// former object stops matching.
bool FWeakObjectPtr::SerialNumbersMatch(FUObjectItem* ObjectItem) const
{
    return ObjectItem && ObjectItem->SerialNumber == ObjectSerialNumber;
}

FUObjectItem* FWeakObjectPtr::InternalGetObjectItem() const
{
    // This is the state Reset() leaves, and it means that no object was assigned.
    if (ObjectSerialNumber == 0 || ObjectIndex < 0)
        return nullptr;
    FUObjectItem* item = sim::World::get().object_item(ObjectIndex);
    return item && SerialNumbersMatch(item) ? item : nullptr;
}

UObject* FWeakObjectPtr::InternalGet(bool bEvenIfPendingKill) const
{
    FUObjectItem* item = InternalGetObjectItem();
    // The serial number still matches after an object is destroyed and before its item is reused,
    // so the item must also pass IsValid().
    return item && UObjectArray::IsValid(item, bEvenIfPendingKill) ? item->GetUObject() : nullptr;
}

void FWeakObjectPtr::Reset()
{
    ObjectIndex = -1;
    ObjectSerialNumber = 0;
}

// Keeps the object's index and serial number instead of its address, so Get() can notice later
// that the object is gone. Without an item the serial number becomes 0, which reads as null.
void FWeakObjectPtr::operator=(UObject* NewObject)
{
    if (!NewObject) {
        Reset();
        return;
    }
    ObjectIndex = NewObject->GetInternalIndex();
    FUObjectItem* item = sim::World::get().object_item(ObjectIndex);
    ObjectSerialNumber = item ? item->SerialNumber : 0;
}

UObject* FWeakObjectPtr::Get() const
{
    return InternalGet(false);
}

} // namespace RC::Unreal
