#pragma once
// What the benchmarks share: the built mod loaded through the stand-in host,
// the default device list set to one device, and a world with the mod's
// Blueprint objects.
#include <memory>

#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/session.hpp"
#include "sim/world.hpp"
#include "texts.hpp"

namespace mloaf_bench {

// A tick callback as the mod registered it: a plain function.
using EngineTickCallback = void (*)(RC::Unreal::Hook::TCallbackIterationData<void>&, RC::Unreal::UEngine*, float, bool);

// The built main.dll, loaded from a fresh Mods folder and sent the engine-ready
// notification once; its two tick callbacks as the host holds them.
struct LoadedMod {
    EngineTickCallback anim_scan = nullptr;
    EngineTickCallback bridge_scan = nullptr;
};
const LoadedMod& Mod();

// Discards every text; takes the level, as the host's own devices do.
class NullDevice : public RC::Output::OutputDevice {
public:
    bool has_optional_arg() const override { return true; }
    void receive(RC::StringViewType) const override {}
    void receive_with_optional_arg(RC::StringViewType, std::int32_t) const override {}
};

// Makes `device` the only default device until destroyed; the list is left empty after.
class OnlyDevice {
public:
    explicit OnlyDevice(std::unique_ptr<RC::Output::OutputDevice> device);
    OnlyDevice(const OnlyDevice&) = delete;
    OnlyDevice& operator=(const OnlyDevice&) = delete;
    ~OnlyDevice();
    RC::Output::OutputDevice& device() { return *m_device; }

private:
    RC::Output::OutputDevice* m_device;
};

// A reset world holding the bridge's and the animation core's libraries and
// functions (loaded), and a data table whose rows hold ZukanIndex at offset 52.
struct BlueprintWorld {
    RC::Unreal::UClass* bridge_library;
    RC::Unreal::UFunction* register_proxy;
    RC::Unreal::UFunction* destroyed_proxy;
    RC::Unreal::UClass* anim_library;
    RC::Unreal::UFunction* get_response;
    RC::Unreal::UClass* proxy_class;
    RC::Unreal::UFunction* set_zuken_index;
    RC::Unreal::UDataTable* table;
};
BlueprintWorld MakeBlueprintWorld();

// Sets the bridge's and the animation core's discovery state back to nothing
// found, in the mod's sources compiled into the executable (their hook
// registrations are the world's, reset with it).
void ForgetBridge();
void ForgetAnim();

// Empty engine-tick callback, defined out of line.
void EmptyTick(RC::Unreal::Hook::TCallbackIterationData<void>& data, RC::Unreal::UEngine* engine, float delta,
               bool idle);

} // namespace mloaf_bench
