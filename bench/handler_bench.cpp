// The Zukan handler and the response handler, one call each, with a device
// that discards and with the stand-in's capturing device. The handlers are
// called directly with a call context, as the host's pre-callback would be.
#include <benchmark/benchmark.h>

#include <cstring>

#include "anim/Brio_Anim_Core.hpp"
#include "bench_host.hpp"
#include "bridge/MapleLoaf.hpp"

namespace mloaf_bench {
namespace {

using RC::Unreal::FFrame;
using RC::Unreal::UnrealScriptFunctionCallableContext;

// Empties a capturing device every 256 calls inside the timing.
void TrimCapture(RC::Output::OutputDevice& device, std::int64_t i)
{
    if ((i & 255) == 0)
        if (auto* capture = dynamic_cast<sim::CaptureDevice*>(&device))
            capture->clear();
}

// A call that finds the row: four lines (triggered, before, after, attempted).
template <typename Device>
void RunZukan(benchmark::State& state, const BlueprintWorld& w)
{
    OnlyDevice only(std::make_unique<Device>());
    sim::ParamBlock params(*w.set_zuken_index);
    params.set(STR("DataTable"), static_cast<RC::Unreal::UObject*>(w.table));
    params.set(STR("RowName"), RC::Unreal::FName(STR("Slime")));
    params.set(STR("NewIndex"), std::int32_t{1234});
    FFrame frame = sim::make_frame(nullptr, nullptr, params.data());
    UnrealScriptFunctionCallableContext context{nullptr, frame, nullptr};
    std::int64_t i = 0;
    for (auto _ : state) {
        MLoaf::Hook_MLoaf_CPP_SetZukenIndex(context, &MLoaf::Bridge);
        TrimCapture(only.device(), ++i);
    }
    std::int32_t stored = 0;
    std::memcpy(&stored, w.table->FindRowUnchecked(RC::Unreal::FName(STR("Slime"))) + 52, sizeof stored);
    if (stored != 1234)
        state.SkipWithError("the handler did not store the new index");
}

// Every call after the first logs "CPPResponse" (the answer it wrote) and writes it again.
template <typename Device>
void RunResponse(benchmark::State& state, const BlueprintWorld& w)
{
    OnlyDevice only(std::make_unique<Device>());
    sim::ParamBlock params(*w.get_response);
    params.set(STR("Response"), RC::StringType(STR("CPPResponse")));
    FFrame frame = sim::make_frame(nullptr, nullptr, params.data());
    UnrealScriptFunctionCallableContext context{nullptr, frame, nullptr};
    std::int64_t i = 0;
    for (auto _ : state) {
        Brio_Anim::GetResponseHandler(context, &Brio_Anim::AnimCore);
        TrimCapture(only.device(), ++i);
    }
    if (params.get(STR("Response")) != sim::Value(RC::StringType(STR("CPPResponse"))))
        state.SkipWithError("the handler did not answer");
}

template <typename Device>
void Zukan(benchmark::State& state)
{
    auto w = MakeBlueprintWorld();
    RunZukan<Device>(state, w);
    sim::World::get().reset();
}

template <typename Device>
void Response(benchmark::State& state)
{
    auto w = MakeBlueprintWorld();
    RunResponse<Device>(state, w);
    sim::World::get().reset();
}

void BM_Handler_Zukan_NullDevice(benchmark::State& state)
{
    Zukan<NullDevice>(state);
}
void BM_Handler_Zukan_CaptureDevice(benchmark::State& state)
{
    Zukan<sim::CaptureDevice>(state);
}
void BM_Handler_Response_NullDevice(benchmark::State& state)
{
    Response<NullDevice>(state);
}
void BM_Handler_Response_CaptureDevice(benchmark::State& state)
{
    Response<sim::CaptureDevice>(state);
}

} // namespace

BENCHMARK(BM_Handler_Zukan_NullDevice);
BENCHMARK(BM_Handler_Zukan_CaptureDevice);
BENCHMARK(BM_Handler_Response_NullDevice);
BENCHMARK(BM_Handler_Response_CaptureDevice);

} // namespace mloaf_bench
