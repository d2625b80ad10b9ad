// The checks of each hooked Blueprint function's declaration against the
// native contract, played through the stand-in host: a declaration that gives
// every parameter of the contract with its type at its offset, inside the
// block, is hooked as before; any other is refused with one line naming the
// first mismatch, and never hooked.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bridge_world.hpp"

using namespace mloaf_test;
using Kind = sim::PropertyKind;

namespace {
// Declare creates the class under this path, where the animation core looks for its function.
const RC::StringType kAnimLibraryPath =
    STR("/Game/Mods/Brio_Anim/Brio_Anim_FunctionLibrary.Brio_Anim_FunctionLibrary_C");

// Names the function a case declares in its own way; the other three keep their normal
// declarations.
enum class Hooked { RegisterProxy, DestroyedProxy, SetZukenIndex, GetResponse };

const std::vector<sim::PropertySpec> kProxyParams = {{STR("Proxy"), Kind::Object, 0}};
// The offsets follow from the sizes: an eight-byte pointer at 0, an eight-byte FName at 8 and an
// int32 at 16, which ends at 20.
const std::vector<sim::PropertySpec> kSetZukenIndexParams = {
    {STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::Name, 8}, {STR("NewIndex"), Kind::Int32, 16}};
const std::vector<sim::PropertySpec> kGetResponseParams = {{STR("Response"), Kind::String, 0}};

// One declaration and what must come of it. params replaces the normal parameters of the named
// function only, and an empty list means a function without parameters.
struct DeclarationCase {
    const char* what;
    Hooked function;
    std::vector<sim::PropertySpec> params;
    // The refusal line, or nothing when the declaration matches and is hooked.
    std::optional<std::string> refusal;
    // Changes the declared function after it is laid out (e.g. its block size).
    std::function<void(sim::UFunction*)> adjust = {};
};

// Copies char by char into wider units, which is right only for ASCII, where one byte is one
// character.
RC::StringType Wide(const std::string& ascii)
{
    return RC::StringType(ascii.begin(), ascii.end());
}

// What a test needs after the world is built. register_proxy and proxy are kept in every case,
// because MLoaf_CPP_SetZukenIndex is hooked only after a proxy is registered.
struct Declared {
    sim::UFunction* under_test = nullptr;
    sim::UFunction* register_proxy = nullptr;
    sim::UObject* proxy = nullptr;
};

// The world with each function declared as the contract says except the one
// under test.
Declared Declare(sim::World& world, const DeclarationCase& c)
{
    // Picks the case's parameters for the function under test and the normal ones for the rest, so
    // one case changes exactly one declaration.
    auto params_of = [&](Hooked f, const std::vector<sim::PropertySpec>& normal) {
        return c.function == f ? c.params : normal;
    };
    Declared out;
    // Notes the function under test and hands every function back unchanged, so the result can
    // still be stored. Each value of Hooked is passed once below, so under_test is set by the time
    // adjust runs.
    auto keep = [&](Hooked f, sim::UFunction* fn) {
        if (c.function == f)
            out.under_test = fn;
        return fn;
    };
    auto* library = CreateBridgeLibrary(world);
    out.register_proxy = keep(
        Hooked::RegisterProxy,
        world.add_function(library, STR("MLoaf_CPP_RegisterProxy"), params_of(Hooked::RegisterProxy, kProxyParams)));
    keep(Hooked::DestroyedProxy,
         world.add_function(library, STR("MLoaf_CPP_DestroyedProxy"), params_of(Hooked::DestroyedProxy, kProxyParams)));
    auto* proxy_class = CreateProxyClass(world, STR("/Game/Mods/MapleLoaf/MLoaf_Proxy.MLoaf_Proxy_C"), false);
    keep(Hooked::SetZukenIndex, world.add_function(proxy_class, STR("MLoaf_CPP_SetZukenIndex"),
                                                   params_of(Hooked::SetZukenIndex, kSetZukenIndexParams)));
    out.proxy = world.create_object(proxy_class, STR("/Game/Maps/Main.Main:PersistentLevel.MLoaf_Proxy_C_0"));
    auto* anim = world.create_class(kAnimLibraryPath);
    keep(Hooked::GetResponse, world.add_function(anim, STR("Brio_Anim_CPP_GetResponse"),
                                                 params_of(Hooked::GetResponse, kGetResponseParams)));
    // Runs last, when offsets and block size are already laid out, so a changed size or flag is
    // not overwritten by the layout.
    if (c.adjust)
        c.adjust(out.under_test);
    return out;
}

// Finds a parameter by its exact declared name, among the function's own properties only. It gives
// null when there is none, and the adjust functions use the result unchecked, so the name they
// pass must be in the case's params.
RC::Unreal::FProperty* Param(sim::UFunction* function, RC::StringViewType name)
{
    for (auto* p : RC::Unreal::TFieldRange<RC::Unreal::FProperty>(function, RC::Unreal::EFieldIterationFlags::None))
        if (p->GetName() == name)
            return p;
    return nullptr;
}

// Builds the whole refusal line without its newline, for example "MLoaf : Hook :
// MLoaf_CPP_RegisterProxy : Parameter Proxy is not an object at offset 0, not hooked".
std::string Refused(const std::string& prefix, const std::string& function, const std::string& rest)
{
    return prefix + " : Hook : " + function + " : Parameter " + rest + ", not hooked";
}
} // namespace

TEST(BlueprintContract,
     AFunctionIsHookedOnlyWhenItsDeclarationGivesEveryParameterOfTheContractAndOtherwiseItsFirstMismatchIsLogged)
{
    // Parameters are matched by type and offset, not by name: "Target" passes for the proxy, and
    // parameters after the contract's own do no harm. A refusal gives the contract's name, so the
    // declared NewIndex is reported as NewZukanIndex. In the case with two mismatches, the 16-byte
    // string at offset 8 pushes the index to 24, and only the row name, which comes first, is
    // reported.
    const std::vector<DeclarationCase> cases = {
        {"the proxy under another name", Hooked::RegisterProxy, {{STR("Target"), Kind::Object, 0}}, std::nullopt},
        {"the proxy and more after it",
         Hooked::DestroyedProxy,
         {{STR("Proxy"), Kind::Object, 0}, {STR("Extra"), Kind::Int32, 8}},
         std::nullopt},
        {"no parameters",
         Hooked::RegisterProxy,
         {},
         Refused("MLoaf", "MLoaf_CPP_RegisterProxy", "Proxy is not an object at offset 0")},
        {"the proxy as an int64",
         Hooked::DestroyedProxy,
         {{STR("Proxy"), Kind::Int64, 0}},
         Refused("MLoaf", "MLoaf_CPP_DestroyedProxy", "Proxy is not an object at offset 0")},
        {"the proxy at offset 8",
         Hooked::RegisterProxy,
         {{STR("Pad"), Kind::Int64, 0}, {STR("Proxy"), Kind::Object, 8}},
         Refused("MLoaf", "MLoaf_CPP_RegisterProxy", "Proxy is not an object at offset 0")},
        {"table, row and index under other names",
         Hooked::SetZukenIndex,
         {{STR("Table"), Kind::Object, 0}, {STR("Row"), Kind::Name, 8}, {STR("Index"), Kind::Int32, 16}},
         std::nullopt},
        {"only the table and the row name",
         Hooked::SetZukenIndex,
         {{STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::Name, 8}},
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "NewZukanIndex is not an int32 at offset 16")},
        {"the index as an int64",
         Hooked::SetZukenIndex,
         {{STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::Name, 8}, {STR("NewIndex"), Kind::Int64, 16}},
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "NewZukanIndex is not an int32 at offset 16")},
        {"the row name as a string, the first mismatch of two",
         Hooked::SetZukenIndex,
         {{STR("DataTable"), Kind::Object, 0}, {STR("RowName"), Kind::String, 8}, {STR("NewIndex"), Kind::Int32, 24}},
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "RowName is not an FName at offset 8")},
        {"the table as a name",
         Hooked::SetZukenIndex,
         {{STR("DataTable"), Kind::Name, 0}, {STR("RowName"), Kind::Name, 8}, {STR("NewIndex"), Kind::Int32, 16}},
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "DataTable is not an object at offset 0")},
        {"the index declared but the block ending before it", Hooked::SetZukenIndex, kSetZukenIndexParams,
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex",
                 "NewZukanIndex at offset 16 ends past the 16-byte parameter block"),
         [](sim::UFunction* f) { f->GetParmsSize() = 16; }},
        {"the index a local variable, not a parameter", Hooked::SetZukenIndex, kSetZukenIndexParams,
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "NewZukanIndex is not an int32 at offset 16"),
         [](sim::UFunction* f) { Param(f, STR("NewIndex"))->GetPropertyFlags() = RC::Unreal::CPF_None; }},
        // Every contract parameter is read on entry: an output holds no value of the caller's.
        {"the proxy an out parameter", Hooked::RegisterProxy, kProxyParams,
         Refused("MLoaf", "MLoaf_CPP_RegisterProxy", "Proxy at offset 0 is an out or return parameter"),
         [](sim::UFunction* f) {
             // CPF_Parm has to stay set, or the property would count as a local variable and give
             // the other refusal, that no object is at offset 0. CPF_OutParm without
             // CPF_ReferenceParm is what makes it an output.
             Param(f, STR("Proxy"))->GetPropertyFlags() =
                 static_cast<RC::Unreal::EPropertyFlags>(RC::Unreal::CPF_Parm | RC::Unreal::CPF_OutParm);
         }},
        {"the index the return value", Hooked::SetZukenIndex, kSetZukenIndexParams,
         Refused("MLoaf", "MLoaf_CPP_SetZukenIndex", "NewZukanIndex at offset 16 is an out or return parameter"),
         [](sim::UFunction* f) {
             // Unreal marks a return value with all three flags, so this is the form a real return
             // parameter has.
             Param(f, STR("NewIndex"))->GetPropertyFlags() = static_cast<RC::Unreal::EPropertyFlags>(
                 RC::Unreal::CPF_Parm | RC::Unreal::CPF_OutParm | RC::Unreal::CPF_ReturnParm);
         }},
        {"the response passed by reference, an input", Hooked::GetResponse, kGetResponseParams, std::nullopt,
         [](sim::UFunction* f) {
             // An input passed by reference carries CPF_OutParm as well, so that flag alone must
             // not refuse a parameter; CPF_ReferenceParm tells the two apart.
             Param(f, STR("Response"))->GetPropertyFlags() = static_cast<RC::Unreal::EPropertyFlags>(
                 RC::Unreal::CPF_Parm | RC::Unreal::CPF_OutParm | RC::Unreal::CPF_ReferenceParm);
         }},
        {"the response and more after it",
         Hooked::GetResponse,
         {{STR("Response"), Kind::String, 0}, {STR("Extra"), Kind::Int32, 16}},
         std::nullopt},
        {"the response as one int32",
         Hooked::GetResponse,
         {{STR("Response"), Kind::Int32, 0}},
         Refused("Brio_Anim", "Brio_Anim_CPP_GetResponse", "Response is not an FString at offset 0")},
        {"the response as two int64",
         Hooked::GetResponse,
         {{STR("Response"), Kind::Int64, 0}, {STR("Extra"), Kind::Int64, 8}},
         Refused("Brio_Anim", "Brio_Anim_CPP_GetResponse", "Response is not an FString at offset 0")},
        {"no response",
         Hooked::GetResponse,
         {},
         Refused("Brio_Anim", "Brio_Anim_CPP_GetResponse", "Response is not an FString at offset 0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own session and world, so no hook, log line or finished discovery
        // carries over from the case before.
        ModSession session;
        sim::World& world = session.world();
        // Declared before the mod loads, so the single tick below already finds every function.
        Declared declared = Declare(world, c);
        session.load();
        session.notify(sim::Notification::UnrealInit);
        world.tick(0.25f);
        // Discovery ends either way, idle: no later pass could change what it found.
        EXPECT_EQ(mloaf_test::TickNames(world), mloaf_test::DiscoveryTicks());
        // Discovery does not reach this function, because it belongs to the proxy's class. Its
        // declaration is checked when a proxy is registered, so without this call the case would
        // see neither hook nor refusal.
        if (c.function == Hooked::SetZukenIndex)
            CallWithProxy(world, declared.register_proxy, declared.proxy);

        std::vector<RC::StringType> refusals;
        bool initiated = false, components_valid = false;
        // Reads the log after that call, so a refusal made during registration is collected too.
        // Every refusal is kept, and a second line would fail the comparison below.
        for (const auto& t : session.texts()) {
            if (t.find(STR(", not hooked")) != RC::StringType::npos)
                refusals.push_back(t);
            initiated |= t == STR("MapleLoaf C++ Tools initiated!\n");
            components_valid |= t == STR("Brio_Anim : BP Components Valid!\n");
        }
        if (c.refusal)
            EXPECT_EQ(refusals, std::vector{Wide(*c.refusal) + STR("\n")});
        else
            EXPECT_TRUE(refusals.empty());
        // Exactly one hook on a match, so a function hooked twice fails too.
        EXPECT_EQ(world.hook_count(declared.under_test), c.refusal ? 0u : 1u);
        // A discovery that refused one of its functions does not report success.
        const bool bridge_refused = c.refusal &&
                                    (c.function == Hooked::RegisterProxy || c.function == Hooked::DestroyedProxy);
        // A refused MLoaf_CPP_SetZukenIndex does not hold back the bridge's success line, since
        // discovery has ended before the proxy is registered.
        EXPECT_EQ(initiated, !bridge_refused);
        // The two success lines are independent: a refused response function leaves the bridge's
        // line in place, and a refused bridge function leaves this one.
        EXPECT_EQ(components_valid, !(c.refusal && c.function == Hooked::GetResponse));
    }
}

namespace {
// Raises, once, on the first refusal line it receives, as the host's output
// layer raises for a failing device.
class RefusalRaisingDevice : public RC::Output::OutputDevice {
public:
    // Both ways of receiving text lead to note, so the refusal line is caught whichever one the
    // output layer uses.
    void receive(RC::StringViewType text) const override { note(text); }
    void receive_with_optional_arg(RC::StringViewType text, std::int32_t) const override { note(text); }

private:
    void note(RC::StringViewType text) const
    {
        if (m_raised || text.find(STR(", not hooked")) == RC::StringViewType::npos)
            return;
        // Set before the throw, since nothing after it would run; otherwise the device would raise
        // again on a later refusal line.
        m_raised = true;
        throw std::runtime_error("the refusal line fails");
    }
    // Mutable because the receive overrides are const and still have to remember that the device
    // has raised.
    mutable bool m_raised = false;
};
} // namespace

TEST(BlueprintContract, ARefusalWhoseLineCannotBeLoggedStillEndsTheDiscoveryWithoutItsSuccessLine)
{
    // Both functions are declared without parameters, which is a mismatch at the first one. The
    // refusal field stays empty and is not read in this test; what is expected follows from the
    // function alone.
    const std::vector<DeclarationCase> cases = {
        {"the bridge's register-proxy function", Hooked::RegisterProxy, {}, std::nullopt},
        {"the animation core's function", Hooked::GetResponse, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModSession session;
        sim::World& world = session.world();
        Declared declared = Declare(world, c);
        session.load();
        session.notify(sim::Notification::UnrealInit);
        auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
        // Added after loading and just before the tick, so the exception strikes in the pass that
        // checks the declarations.
        devices.push_back(std::make_unique<RefusalRaisingDevice>());
        // The pass that finds the function stops at its refusal line; the
        // callback stays registered.
        world.tick(0.25f);
        // Takes out the raising device, which is the last in the list as long as nothing was added
        // during the tick. The default devices are shared, so one left behind would also receive
        // the lines of later sessions.
        devices.pop_back();
        EXPECT_EQ(world.tick_callbacks().size(), 2u);
        // The next pass finds everything, and the refusal stands.
        world.tick(0.25f);
        EXPECT_EQ(mloaf_test::TickNames(world), mloaf_test::DiscoveryTicks());
        // The second pass must not hook the function that the interrupted pass had already
        // refused.
        EXPECT_EQ(world.hook_count(declared.under_test), 0u);
        bool initiated = false, components_valid = false, contained = false;
        for (const auto& t : session.texts()) {
            initiated |= t == STR("MapleLoaf C++ Tools initiated!\n");
            components_valid |= t == STR("Brio_Anim : BP Components Valid!\n");
            // Searched as a fragment, because the text before it depends on which core was
            // stopped.
            contained |= t.find(STR(" : EngineBPScan : Stopped by an exception: the refusal line fails")) !=
                         RC::StringType::npos;
        }
        // Shows that the exception really was raised and caught. Without this check the test could
        // pass on an ordinary refusal, which also leaves no hook and no success line.
        EXPECT_TRUE(contained);
        // Only the core that owns the refused function withholds its success line; the other one
        // still finishes and reports.
        EXPECT_EQ(initiated, c.function != Hooked::RegisterProxy);
        EXPECT_EQ(components_valid, c.function != Hooked::GetResponse);
    }
}
