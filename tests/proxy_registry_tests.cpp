// The proxy registry: Blueprint calls of MLoaf_CPP_RegisterProxy and
// MLoaf_CPP_DestroyedProxy reaching the bridge's handlers, with the built mod
// library loaded into the stand-in host.
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_world.hpp"

using namespace mloaf_test;

namespace {
const sim::CaptureDevice::Entry kQtrx = Line(STR("QTRX : Register Proxy"));
const sim::CaptureDevice::Entry kFound = Line(STR("MLoaf : Register Proxy : Proxy Found?"));
const sim::CaptureDevice::Entry kNoFunction = Line(STR("MLoaf : Hook : MLoaf_CPP_SetZukenIndex : Function is nullptr"));
const sim::CaptureDevice::Entry kTriggered = Line(STR("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!"));
const RC::StringType kSetZukenIndex = STR("MLoaf_CPP_SetZukenIndex");

struct Registry : ::testing::Test {
    ModSession session;
    BridgeLibrary library{};
    sim::UClass* proxy_class = nullptr; // has MLoaf_CPP_SetZukenIndex
    sim::UClass* plain_class = nullptr; // lacks it
    sim::UFunction* set_zuken_index = nullptr;

    void SetUp() override
    {
        library = StartBridge(session);
        proxy_class = CreateProxyClass(world(), STR("/Game/Mods/MapleLoaf/BP_MLoafProxy.BP_MLoafProxy_C"));
        plain_class = CreateProxyClass(world(), STR("/Game/Mods/MapleLoaf/BP_Plain.BP_Plain_C"), false);
        set_zuken_index = sim::function_of(proxy_class, kSetZukenIndex);
    }
    sim::World& world() { return session.world(); }
    sim::UObject* Proxy(sim::UClass* cls, const char* name)
    {
        return world().create_object(cls, STR("/Game/Maps/Wildmere.Wildmere:PersistentLevel.") + sim::from_utf8(name));
    }
    // One call; returns the proxy parameter as the function's body saw it.
    sim::UObject* Register(sim::UObject* proxy) { return CallWithProxy(world(), library.register_proxy, proxy); }
    sim::UObject* Destroyed(sim::UObject* proxy) { return CallWithProxy(world(), library.destroyed_proxy, proxy); }
    // The log and the lookups since the last Fresh().
    void Fresh()
    {
        session.clear_log();
        world().clear_lookups();
    }
    std::size_t FunctionLookups() const { return sim::World::get().function_lookups().size(); }
};
} // namespace

TEST_F(Registry, AFirstProxyIsRecordedItsParameterNulledAndItsClassFunctionHooked)
{
    auto* proxy = Proxy(proxy_class, "Proxy_A");
    Fresh();
    EXPECT_EQ(Register(proxy), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
    ASSERT_EQ(world().function_lookups().size(), 1u);
    EXPECT_EQ(world().function_lookups()[0].object, proxy);
    EXPECT_EQ(world().function_lookups()[0].name, kSetZukenIndex);
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
    // The hook registered from inside the register-proxy hook left that call intact.
    EXPECT_EQ(world().hook_count(library.register_proxy), 1u);

    // The hook is on the function: it runs whichever object the function is called on.
    auto* other = Proxy(proxy_class, "Never_Registered");
    Fresh();
    CallSetZukenIndex(world(), other, nullptr, STR("Row"), 1);
    ASSERT_FALSE(session.entries().empty());
    EXPECT_EQ(session.entries()[0], kTriggered);
}

TEST_F(Registry, TheSameProxyTwiceIsFoundAgainWithoutAnotherLookupOrHook)
{
    auto* proxy = Proxy(proxy_class, "Proxy_A");
    Register(proxy);
    Fresh();
    EXPECT_EQ(Register(proxy), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
    EXPECT_EQ(FunctionLookups(), 0u);
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
}

TEST_F(Registry, ASecondProxyAfterTheHookExistsBringsNoLookupAndNoRegistration)
{
    Register(Proxy(proxy_class, "Proxy_A"));
    auto hooks_before = world().hooks().size();
    for (auto* second : {Proxy(proxy_class, "Proxy_B"), Proxy(plain_class, "Plain_B")}) {
        Fresh();
        EXPECT_EQ(Register(second), nullptr);
        EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
        EXPECT_EQ(FunctionLookups(), 0u);
        EXPECT_EQ(world().hooks().size(), hooks_before);
    }
}

TEST_F(Registry, AProxyLackingTheFunctionIsStillRecordedAndALaterProxyWithItRegistersTheHook)
{
    auto* plain = Proxy(plain_class, "Plain_A");
    Fresh();
    EXPECT_EQ(Register(plain), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kNoFunction, kFound}));
    EXPECT_EQ(FunctionLookups(), 1u);
    EXPECT_EQ(world().hooks().size(), 2u); // only the library's two

    // The same object again: it is the stored proxy, so no new lookup.
    Fresh();
    Register(plain);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
    EXPECT_EQ(FunctionLookups(), 0u);

    // A different object lacking the function: looked up again.
    Fresh();
    Register(Proxy(plain_class, "Plain_B"));
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kNoFunction, kFound}));

    Fresh();
    EXPECT_EQ(Register(Proxy(proxy_class, "Proxy_C")), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
}

TEST_F(Registry, TheStoredProxyReportedDestroyedStaysStoredAndKeepsTheHook)
{
    auto* proxy = Proxy(proxy_class, "Proxy_A");
    Register(proxy);
    Fresh();
    EXPECT_EQ(Destroyed(proxy), nullptr);
    EXPECT_EQ(session.entries(), std::vector{kQtrx});
    EXPECT_EQ(FunctionLookups(), 0u);
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
}

TEST_F(Registry, AReportedDestructionIsRecordedLikeARegistration)
{
    // Without a hook yet, the stored proxy shows in whether a lookup happens.
    auto* plain = Proxy(plain_class, "Plain_A");
    Fresh();
    EXPECT_EQ(Destroyed(plain), nullptr);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kNoFunction}));
    Fresh();
    Destroyed(plain);
    Register(plain);
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kQtrx, kFound}));
    EXPECT_EQ(FunctionLookups(), 0u);

    // Another object reported destroyed while no hook exists is looked up and hooked.
    Fresh();
    EXPECT_EQ(Destroyed(Proxy(proxy_class, "Proxy_B")), nullptr);
    EXPECT_EQ(session.entries(), std::vector{kQtrx});
    EXPECT_EQ(FunctionLookups(), 1u);
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
}

TEST_F(Registry, ANullProxyIsReportedAndNothingElseHappens)
{
    struct Case {
        const char* name;
        bool destroyed;
        RC::StringType line;
    };
    for (const Case& c : {Case{"register", false, STR("MLoaf : Register Proxy : Passed Proxy is Null")},
                          Case{"destroyed", true, STR("MLoaf : DestroyedProxy : Passed Proxy is Null")}}) {
        SCOPED_TRACE(c.name);
        Fresh();
        EXPECT_EQ(c.destroyed ? Destroyed(nullptr) : Register(nullptr), nullptr);
        EXPECT_EQ(session.entries(), std::vector{Line(c.line)});
        EXPECT_EQ(FunctionLookups(), 0u);
    }
    EXPECT_EQ(world().hook_count(set_zuken_index), 0u);

    // Nothing was recorded: the first real proxy still hooks the function.
    Fresh();
    Register(Proxy(proxy_class, "Proxy_A"));
    EXPECT_EQ(session.entries(), (std::vector{kQtrx, kFound}));
    EXPECT_EQ(world().hook_count(set_zuken_index), 1u);
}

TEST_F(Registry, TheHookRegisteredInsideTheHandlerLeavesTheRunningCallIntact)
{
    int bodies = 0;
    sim::UObject* seen = reinterpret_cast<sim::UObject*>(1);
    world().set_body(library.register_proxy, [&](sim::UObject*, sim::ParamBlock& params) {
        ++bodies;
        seen = std::get<sim::UObject*>(params.get(STR("Proxy")));
    });
    sim::ParamBlock params(*library.register_proxy);
    params.set(STR("Proxy"), Proxy(proxy_class, "Proxy_A"));
    world().call(library.register_proxy, nullptr, params);
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(std::get<sim::UObject*>(params.get(STR("Proxy"))), nullptr);
}
