// One call of each operation that has an instruction budget, for callgrind
// (bench/instruction_gate.py runs it). Each figure runs its operation once
// to warm up, then once counted, and ends in a callgrind dump named after it:
// - "site:" figures count everything between two client requests around the
//   call, as its caller makes it (less the requests' own cost, the dump
//   "site:baseline");
// - "callee:" figures count the instructions inside the function that the
//   gate names with --toggle-collect (the tick callbacks).
// Outside valgrind the client requests do nothing and the program just runs
// every operation twice.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "anim/Brio_Anim_Core.hpp"
#include "bench_host.hpp"
#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "host/host.hpp"
#include "host/log.hpp"

namespace mloaf_bench {
namespace {

using RC::Unreal::FFrame;
using RC::Unreal::FString;
using RC::Unreal::UnrealScriptFunctionCallableContext;
using FCallbackIterationData = RC::Unreal::Hook::TCallbackIterationData<void>;

// Brackets the counted call of a "site:" figure.
struct Site {
    static void start() { CALLGRIND_TOGGLE_COLLECT; }
    static void stop() { CALLGRIND_TOGGLE_COLLECT; }
};

template <typename Body>
void Figure(const std::string& name, Body body)
{
    body();
    CALLGRIND_ZERO_STATS;
    body();
    CALLGRIND_DUMP_STATS_AT(name.c_str());
}

void Check(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(what);
}

void Ticks()
{
    const LoadedMod& mod = Mod();
    RC::Unreal::UEngine* engine = sim::World::get().engine();
    // As the host calls them, with a zero delta: every call is between passes.
    auto tick = [&](const char* name, EngineTickCallback callback) {
        Figure(std::string("callee:") + name, [&] {
            FCallbackIterationData data(STR("EngineTickPre"));
            callback(data, engine, 0.0f, false);
            Check(!sim::World::removed_self(data), "a tick between passes removed its callback");
        });
    };
    tick("tick between passes, empty callback", &EmptyTick);
    tick("tick between passes, animation core", mod.anim_scan);
    tick("tick between passes, bridge", mod.bridge_scan);
}

void Passes()
{
    sim::World::get().reset();
    OnlyDevice device(std::make_unique<NullDevice>());
    auto* engine = sim::World::get().engine();
    Figure("callee:discovery pass finding nothing, bridge", [&] {
        ForgetBridge();
        FCallbackIterationData data(STR("EngineTickPre"));
        MLoaf::EngineBPScan(data, engine, 0.2f, false);
        Check(!MLoaf::Bridge.FunctionLibrary, "the bridge's pass found its library");
    });
    Figure("callee:discovery pass finding nothing, animation core", [&] {
        ForgetAnim();
        FCallbackIterationData data(STR("EngineTickPre"));
        Brio_Anim::AnimEngineBPScan(data, engine, 0.2f, false);
        Check(!Brio_Anim::AnimCore.FunctionLibrary, "the animation core's pass found its library");
    });
    ForgetBridge();
    ForgetAnim();
    sim::World::get().reset();
}

void LogLines()
{
    OnlyDevice device(std::make_unique<NullDevice>());
    Figure("site:log line, wide", [] {
        RC::StringType message(STR("MLoaf : Register Proxy : Proxy Found?"));
        Site::start();
        MLoaf::LogMessage(message, false);
        Site::stop();
    });
    Figure("site:log line, narrow", [] {
        std::string message("MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!");
        Site::start();
        Brio_Core::LogMessage(message, false);
        Site::stop();
    });
}

void Handlers()
{
    auto w = MakeBlueprintWorld();
    OnlyDevice device(std::make_unique<NullDevice>());
    {
        // Finds the row: four lines.
        sim::ParamBlock params(*w.set_zuken_index);
        params.set(STR("DataTable"), static_cast<RC::Unreal::UObject*>(w.table));
        params.set(STR("RowName"), RC::Unreal::FName(STR("Slime")));
        params.set(STR("NewIndex"), std::int32_t{1234});
        FFrame frame = sim::make_frame(nullptr, nullptr, params.data());
        UnrealScriptFunctionCallableContext context{nullptr, frame, nullptr};
        Figure("site:Zukan handler", [&] {
            Site::start();
            MLoaf::Hook_MLoaf_CPP_SetZukenIndex(context, &MLoaf::Bridge);
            Site::stop();
        });
        // The one check the handler makes per call beyond the ones it always
        // made: that the table is a UDataTable (the stand-in's IsA).
        bool is_table = false;
        Figure("site:Zukan handler's check that the table is a UDataTable", [&] {
            const RC::Unreal::UObject* table = w.table;
            Site::start();
            is_table = MLoaf::Host::IsDataTable(table);
            Site::stop();
        });
        Check(is_table, "the table is no UDataTable");
        std::int32_t stored = 0;
        std::memcpy(&stored, w.table->FindRowUnchecked(RC::Unreal::FName(STR("Slime"))) + 52, sizeof stored);
        Check(stored == 1234, "the Zukan handler did not store the new index");
    }
    {
        // Logs "CPPResponse" and writes it again.
        sim::ParamBlock params(*w.get_response);
        params.set(STR("Response"), RC::StringType(STR("CPPResponse")));
        FFrame frame = sim::make_frame(nullptr, nullptr, params.data());
        UnrealScriptFunctionCallableContext context{nullptr, frame, nullptr};
        Figure("site:response handler", [&] {
            Site::start();
            Brio_Anim::GetResponseHandler(context, &Brio_Anim::AnimCore);
            Site::stop();
        });
        Check(params.get(STR("Response")) == sim::Value(RC::StringType(STR("CPPResponse"))),
              "the response handler did not answer");
    }
    sim::World::get().reset();
}

void Conversions()
{
    for (const ScriptName& s : kScripts)
        for (std::size_t units : {16u, 256u, 65536u}) {
            const FString source = sim::make_fstring(MakeText(s.script, units));
            std::size_t bytes = 0;
            Figure(std::string("site:FStringToUtf8, ") + s.figure + " " + std::to_string(units), [&] {
                Site::start();
                std::string out = Brio_Core::FStringToUtf8(source);
                Site::stop();
                bytes = out.size();
            });
            Check(bytes >= units, "a conversion came out short");
        }
}

} // namespace
} // namespace mloaf_bench

int main()
{
    using namespace mloaf_bench;
    try {
        Figure("site:baseline", [] {
            Site::start();
            Site::stop();
        });
        Ticks();
        Passes();
        LogLines();
        Handlers();
        Conversions();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mloaf_icount: %s\n", e.what());
        return 1;
    }
    std::puts(RUNNING_ON_VALGRIND ? "mloaf_icount: counted" : "mloaf_icount: ran (not under valgrind)");
    return 0;
}
