// LanternMod: when the game's lantern Blueprint calls its function Ignite, the
// mod logs which lantern was lit and how bright; a brightness above 100 is
// logged as a warning; the lantern keeps that brightness in its property
// Brightness. The key L logs how many lanterns were lit so far; CONTROL+L
// starts the count anew; B logs the brightest lantern of the level, F the
// first one, C counts them; X puts every lantern out (ProcessEvent of its
// Extinguish), but a broken one (its property bBroken) stays lit; N makes a
// spare lantern like the first one. A lantern of a class derived from the
// lantern's holds its properties too: they are read InChain.
#include <cstdint>
#include <string>
#include <vector>

#include <DynamicOutput/Output.hpp>
#include <Mod/CppUserModBase.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UObjectGlobals.hpp>

#if defined(_WIN32)
// Used with extern "C" below, so the two entry points are exported under their plain names.
#define LANTERN_API __declspec(dllexport)
#else
#define LANTERN_API __attribute__((visibility("default")))
#endif

using namespace RC;
using namespace RC::Unreal;

namespace {

// The Blueprint functions the mod hooks, by their full paths.
const StringType IgnitePath = STR("/Game/Props/BP_Lantern.BP_Lantern_C:Ignite");
const StringType ExtinguishPath = STR("/Game/Props/BP_Lantern.BP_Lantern_C:Extinguish");
const StringType LanternClassPath = STR("/Game/Props/BP_Lantern.BP_Lantern_C");

// Ignite's parameters as the Blueprint declares them.
struct IgniteParams {
    // Read straight from the call's parameter memory, so its type and position must match the
    // Blueprint's declaration.
    int32_t Brightness;
};

auto to_text(int32_t value) -> StringType
{
    // Digits and the minus sign are ASCII, so widening them one char at a time is exact.
    std::string digits = std::to_string(value);
    return StringType(digits.begin(), digits.end());
}

class LanternMod : public CppUserModBase {
public:
    LanternMod()
    {
        ModName = STR("LanternMod");
        ModVersion = STR("1.0");
        ModDescription = STR("Logs the lanterns the game lights");
        ModAuthors = STR("ue4ss-sim example");
        Output::send<LogLevel::Normal>(STR("[LanternMod] started\n"));
        register_keydown_event(Input::Key::L, [this] {
            // A formatted send: the host formats its arguments with {fmt}.
            Output::send<LogLevel::Normal>(STR("[LanternMod] lanterns lit: {}\n"), m_lit);
        });
        register_keydown_event(Input::Key::B, [] { log_brightest(); });
        register_keydown_event(Input::Key::X, [] { extinguish_all(); });
        register_keydown_event(Input::Key::N, [] { make_spare(); });
        register_keydown_event(Input::Key::C, [] {
            std::vector<UObject*> lanterns;
            UObjectGlobals::FindAllOf(STR("BP_Lantern_C"), lanterns);
            Output::send<LogLevel::Normal>(STR("[LanternMod] lanterns in the level: {}\n"), lanterns.size());
        });
        register_keydown_event(Input::Key::F, [] {
            UObject* first = UObjectGlobals::FindFirstOf(STR("BP_Lantern_C"));
            Output::send<LogLevel::Normal>(STR("[LanternMod] first lantern: ") +
                                           (first ? first->GetName() : StringType(STR("none"))) + STR("\n"));
        });
        register_keydown_event(Input::Key::L, {Input::ModifierKey::CONTROL}, [this] {
            m_lit = 0;
            Output::send<LogLevel::Normal>(STR("[LanternMod] count of lit lanterns reset\n"));
        });
    }

    ~LanternMod() override
    {
        // The search callback and the Ignite hook capture this, so they must be gone before the
        // object is. The hooks are removed only if their flags say they were registered, as the
        // search may never have found the functions.
        Hook::UnregisterCallback(m_search);
        Hook::UnregisterCallback(m_guard);
        if (m_hooked)
            UObjectGlobals::UnregisterHook(IgnitePath, m_hook_ids);
        if (m_extinguish_hooked)
            UObjectGlobals::UnregisterHook(ExtinguishPath, m_extinguish_ids);
    }

    // The lantern's class may load after the engine is ready: look for Ignite
    // after each engine tick until it is there.
    auto on_unreal_init() -> void override
    {
        Hook::FCallbackOptions options;
        options.OwnerModName = ModName;
        options.HookName = STR("find Ignite");
        m_search = Hook::RegisterEngineTickPostCallback(
            [this](Hook::TCallbackIterationData<void>& data, UEngine*, float, bool) {
                if (hook_ignite())
                    data.RemoveSelf();
            },
            options);

        // A broken lantern does not go out: its Extinguish is kept from running.
        Hook::FCallbackOptions guard;
        guard.OwnerModName = ModName;
        guard.HookName = STR("keep broken lanterns lit");
        m_guard = Hook::RegisterProcessEventPreCallback(
            [](Hook::TCallbackIterationData<void>& data, UObject* lantern, UFunction* function, void*) {
                if (function->GetName() != STR("Extinguish"))
                    return;
                auto* broken = lantern->GetValuePtrByPropertyNameInChain<bool>(STR("bBroken"));
                if (broken && *broken) {
                    data.PreventOriginalFunctionCall();
                    Output::send<LogLevel::Normal>(STR("[LanternMod] ") + lantern->GetName() +
                                                   STR(" is broken and stays lit\n"));
                }
            },
            guard);
    }

private:
    static auto log_brightest() -> void
    {
        std::vector<UObject*> lanterns;
        UObjectGlobals::FindAllOf(STR("BP_Lantern_C"), lanterns);
        UObject* brightest = nullptr;
        int32_t most = 0;
        for (UObject* lantern : lanterns) {
            auto* brightness = lantern->GetValuePtrByPropertyNameInChain<int32_t>(STR("Brightness"));
            if (brightness && (!brightest || *brightness > most)) {
                brightest = lantern;
                most = *brightness;
            }
        }
        if (brightest)
            Output::send<LogLevel::Normal>(STR("[LanternMod] brightest lantern: {} at {}\n"), brightest->GetName(),
                                           most);
        else
            Output::send<LogLevel::Normal>(STR("[LanternMod] no lantern in the level\n"));
    }

    static auto make_spare() -> void
    {
        auto* lantern_class = Cast<UClass>(UObjectGlobals::StaticFindObject(nullptr, nullptr, LanternClassPath));
        if (!lantern_class) {
            Output::send<LogLevel::Warning>(STR("[LanternMod] no lantern class to make a spare of\n"));
            return;
        }
        FStaticConstructObjectParameters params(lantern_class, nullptr);
        params.Template = UObjectGlobals::FindFirstOf(STR("BP_Lantern_C"));
        UObject* spare = UObjectGlobals::StaticConstructObject(params);
        auto* brightness = spare ? spare->GetValuePtrByPropertyNameInChain<int32_t>(STR("Brightness")) : nullptr;
        Output::send<LogLevel::Normal>(STR("[LanternMod] made ") +
                                       (spare ? spare->GetName() : StringType(STR("none"))) + STR(" at brightness ") +
                                       to_text(brightness ? *brightness : 0) + STR("\n"));
    }

    // Goes through ProcessEvent instead of writing Brightness directly, so that the guard can stop
    // broken lanterns and the Extinguish hook can zero and log the others.
    static auto extinguish_all() -> void
    {
        std::vector<UObject*> lanterns;
        UObjectGlobals::FindAllOf(STR("BP_Lantern_C"), lanterns);
        // The function is looked up for each lantern along its class chain, so an inherited
        // Extinguish is found and a lantern without one is skipped. The null argument means the
        // function must take no parameters.
        for (UObject* lantern : lanterns)
            if (UFunction* extinguish = lantern->GetFunctionByNameInChain(STR("Extinguish")))
                lantern->ProcessEvent(extinguish, nullptr);
    }

    auto hook_extinguish() -> void
    {
        auto* extinguish = UObjectGlobals::StaticFindObject<UFunction*>(nullptr, nullptr, ExtinguishPath);
        if (!extinguish)
            return;
        m_extinguish_ids = UObjectGlobals::RegisterHook(
            extinguish, [](UnrealScriptFunctionCallableContext&, void*) {},
            [](UnrealScriptFunctionCallableContext& context, void*) {
                if (auto* brightness = context.Context->GetValuePtrByPropertyNameInChain<int32_t>(STR("Brightness")))
                    *brightness = 0;
                Output::send<LogLevel::Normal>(STR("[LanternMod] ") + context.Context->GetName() + STR(" put out\n"));
            },
            nullptr);
        m_extinguish_hooked = true;
    }

    auto hook_ignite() -> bool
    {
        auto* ignite = UObjectGlobals::StaticFindObject<UFunction*>(nullptr, nullptr, IgnitePath);
        if (!ignite)
            return false;
        m_hook_ids = UObjectGlobals::RegisterHook(
            ignite,
            [this](UnrealScriptFunctionCallableContext& context, void*) {
                ++m_lit;
                int32_t brightness = context.GetParams<IgniteParams>().Brightness;
                if (auto* kept = context.Context->GetValuePtrByPropertyNameInChain<int32_t>(STR("Brightness")))
                    *kept = brightness;
                StringType text = STR("[LanternMod] ") + context.Context->GetName() + STR(" lit at brightness ") +
                                  to_text(brightness) + STR("\n");
                if (brightness > 100)
                    Output::send<LogLevel::Warning>(text);
                else
                    Output::send<LogLevel::Normal>(text);
            },
            [](UnrealScriptFunctionCallableContext&, void*) {}, nullptr);
        m_hooked = true;
        hook_extinguish();
        Output::send<LogLevel::Verbose>(STR("[LanternMod] hooked ") + IgnitePath + STR("\n"));
        return true;
    }

    // Both stay at ERROR_ID until on_unreal_init registers the callbacks.
    Hook::GlobalCallbackId m_search = Hook::ERROR_ID;
    Hook::GlobalCallbackId m_guard = Hook::ERROR_ID;
    // Means something only once m_extinguish_hooked is true; the same goes for m_hook_ids and
    // m_hooked.
    std::pair<int, int> m_extinguish_ids{};
    bool m_extinguish_hooked = false;
    std::pair<int, int> m_hook_ids{};
    bool m_hooked = false;
    // Putting lanterns out does not lower it; only CONTROL+L sets it back.
    int32_t m_lit = 0;
};

} // namespace

extern "C" {
LANTERN_API auto start_mod() -> CppUserModBase*
{
    // Ownership passes to the caller, which hands the object back through uninstall_mod.
    return new LanternMod();
}

LANTERN_API auto uninstall_mod(CppUserModBase* mod) -> void
{
    // Deleted in the library that allocated it; the virtual destructor makes this run ~LanternMod,
    // which unregisters the callbacks and hooks.
    delete mod;
}
}
