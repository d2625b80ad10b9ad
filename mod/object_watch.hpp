#pragma once
// The library's delete listener: when the engine deletes an object that the
// bridge or the animation core holds, they drop it at once, so that no pointer
// to a dead object is used or exported. It costs the tick nothing; the host
// calls it once per deleted object, and it compares a few pointers.
#include "host/host.hpp"

namespace MLoaf {

class ObjectWatch final : public RC::Unreal::FUObjectDeleteListener {
public:
    void NotifyUObjectDeleted(const RC::Unreal::UObjectBase* Object, RC::Unreal::int32 Index) noexcept override;
    void OnUObjectArrayShutdown() noexcept override;
};

// The library's listener.
extern ObjectWatch Watch;

// Adds the listener to the host's, once; it is removed when the library unloads.
void WatchObjects();

} // namespace MLoaf
