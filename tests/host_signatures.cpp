// Declarations of the host's API that a mod may rely on, as the real host has
// them: this file only compiles (its functions are never called). A stand-in
// header that loses one breaks the build.
#include <cstdint>
#include <filesystem>
#include <type_traits>
#include <utility>

#include <DynamicOutput/Output.hpp>
#include <Mod/CppMod.hpp>
#include <Mod/CppUserModBase.hpp>
#include <UE4SSProgram.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/CoreUObject/UObject/FStrProperty.hpp>
#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>
#include <Function/Function.hpp>
#include <Unreal/AActor.hpp>
#include <Unreal/BPMacros.hpp>
#include <Unreal/Core/Templates/Atomic.hpp>
#include <Unreal/FMemory.hpp>
#include <Unreal/FWeakObjectPtr.hpp>
#include <Unreal/UObjectArray.hpp>
#include <Unreal/FField.hpp>
#include <Unreal/FOutputDevice.hpp>
#include <Unreal/GameplayStatics.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/TObjectPtr.hpp>
#include <Unreal/Quat.hpp>
#include <Unreal/Rotator.hpp>
#include <Unreal/Transform.hpp>
#include <Unreal/UObject.hpp>
#include <Unreal/UnrealCoreStructs.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace mloaf_signatures {
using namespace RC;
using namespace RC::Unreal;

// Called with 0, this overload is preferred because int is an exact match. If T has no accessible
// tab_name, the return type cannot be formed, the overload drops out without an error and the
// variadic one answers false. The comma makes the return type bool whatever type the member has.
template <typename T>
constexpr auto has_tab_name(int) -> decltype(std::declval<T>().tab_name, true)
{
    return true;
}
template <typename>
constexpr bool has_tab_name(...)
{
    return false;
}

// The same test made through a const reference, so a GetX that exists but is not const counts as
// absent.
template <typename T>
constexpr auto has_const_get_x(int) -> decltype(std::declval<const T&>().GetX(), true)
{
    return true;
}
template <typename>
constexpr bool has_const_get_x(...)
{
    return false;
}

// The text casts are templates that check the unit's size and keep constness.
[[maybe_unused]] void Text(const std::uint16_t* in, std::uint16_t* out)
{
    // The const of the pointer must survive the cast in both directions; the two lines after these
    // checks make the round trip once for read-only and once for writable text.
    static_assert(std::is_same_v<decltype(ToCharTypePtr(in)), const CharType*>);
    static_assert(std::is_same_v<decltype(ToCharTypePtr(out)), CharType*>);
    [[maybe_unused]] const std::uint16_t* back = FromCharTypePtr<std::uint16_t>(ToCharTypePtr(in));
    [[maybe_unused]] std::uint16_t* writable = FromCharTypePtr<std::uint16_t>(ToCharTypePtr<std::uint16_t>(out));
}

// The value types: components in a buffer sized for doubles, laid out by the
// engine version, through getters and setters.
[[maybe_unused]] void Values(const FRotator& rotator)
{
    // Three doubles take 24 bytes and four take 32, whatever component type the engine version
    // really uses.
    static_assert(sizeof(FVector) == 24 && sizeof(FQuat) == 32 && sizeof(FRotator) == 24);
    static_assert(sizeof(FTransform) == 96 && alignof(FTransform) == 16);
    // GetX cannot be called on a const FVector but can on a const FQuat. The difference is pinned
    // so that a mod which builds here does not rely on a const getter that FVector lacks.
    static_assert(!has_const_get_x<FVector>(0) && has_const_get_x<FQuat>(0));
    [[maybe_unused]] FQuat turned(rotator);
    turned = rotator.Quaternion();
    [[maybe_unused]] int32 sizes = FVector::StaticSize() + FQuat::StaticSize() + FRotator::StaticSize() +
                                   FTransform::StaticSize();
    [[maybe_unused]] FVector::AsPre500 narrow(1, 2, 3);
    [[maybe_unused]] FTransform_As500Plus wide;
    [[maybe_unused]] bool old_engine = Version::IsBelow(5, 0) || Version::IsAtLeast(Version::Major, Version::Minor);
}

// Every shape of send; the plain one is the one non-template overload.
[[maybe_unused]] void Send()
{
    Output::send(STR("plain"));
    Output::send(STR("{} {}"), 1, StringType(STR("x")));
    Output::send<LogLevel::Warning>(STR("as it is"));
    Output::send<LogLevel::Warning>(STR("{}"), 2);
    Output::send(STR("as it is"), LogLevel::Error);
    Output::send(STR("{}"), LogLevel::Error, 3);
    [[maybe_unused]] bool failed = Output::has_internal_error();
    // The pointer's type selects the overload, so this compiles only if there is a send that takes
    // one text view by value and returns nothing.
    void (*plain)(File::StringViewType) = &Output::send;
    (void)plain;
}

[[maybe_unused]] void Fields(const FField& field, const FProperty& property, UStruct* structure)
{
    // The comparison is exact, so a GetName that returned a reference or a view would fail here.
    static_assert(std::is_same_v<decltype(field.GetName()), StringType>);
    [[maybe_unused]] auto flags = property.GetPropertyFlags();
    using F = EFieldIterationFlags;
    // The flags are joined with | into one argument here, while the loop below passes three
    // separate ones; both spellings must compile.
    for ([[maybe_unused]] FProperty* p : TFieldRange<FProperty>(structure, F::IncludeSuper | F::IncludeDeprecated)) {
    }
    for ([[maybe_unused]] FStrProperty* p :
         TFieldRange<FStrProperty>(structure, EFieldIteratorFlags::IncludeSuper, EFieldIteratorFlags::ExcludeDeprecated,
                                   EFieldIteratorFlags::ExcludeInterfaces)) {
    }
}

[[maybe_unused]] void Objects(const UObjectBase& object)
{
    // Together these two say that the constructor from a raw pointer is explicit: the pointer can
    // be built by name, but a raw pointer does not turn into one silently.
    static_assert(!std::is_convertible_v<UScriptStruct*, TObjectPtr<UScriptStruct>>);
    static_assert(std::is_constructible_v<TObjectPtr<UScriptStruct>, UScriptStruct*>);
    [[maybe_unused]] bool a = object.IsA(static_cast<UClass*>(nullptr));
    [[maybe_unused]] bool b = object.IsA<UClass>();
}

// The typed row functions below are instantiated with this type, which derives from the engine's
// row base as a mod's own row would.
struct Row : FTableRowBase {};

[[maybe_unused]] void Tables(UDataTable& table, const UDataTable& seen)
{
    // The constness of the table decides that of the map: a const table gives a read-only map and
    // a writable table a writable one.
    [[maybe_unused]] const TMap<FName, unsigned char*>& map = seen.GetRowMap();
    [[maybe_unused]] TMap<FName, unsigned char*>& writable = table.GetRowMap();
    [[maybe_unused]] TArray<FName> names = seen.GetRowNames();
    [[maybe_unused]] Row* row = seen.FindRow<Row>(FName(), STR("context"));
    TArray<Row*> rows;
    seen.GetAllRows<Row>(STR("context"), rows);
    seen.ForeachRow<Row>(STR("context"), [](const FName&, const Row&) {});
    table.AddRow(FName(), Row{});
    table.RemoveRow(FName());
    table.EmptyTable();
}

[[maybe_unused]] void Hooks(Hook::TCallbackIterationData<void>& data)
{
    // The iteration data must not derive from the internal implementation class, so code that
    // passes it on as that base does not compile here either.
    static_assert(
        !std::is_base_of_v<Hook::Internal::FCallbackIterationDataCommonImpl, Hook::TCallbackIterationData<void>>);
    data.RemoveSelf();
    data.PreventOriginalFunctionCall();
    [[maybe_unused]] bool read_only = data.IsReadOnly();
    [[maybe_unused]] StringViewType owner = data.GetOwnerModName();
    static_assert(std::is_same_v<
                  decltype(std::declval<const Hook::Internal::FCallbackIterationDataCommonImpl&>().GetCallbackId()),
                  Hook::GlobalCallbackId>);
}

// The override keywords do the checking: if the base lost either virtual function or changed its
// signature, this would no longer compile.
struct OwnMod : Mod {
    explicit OwnMod(UE4SSProgram& program) : Mod(program, StringType(), std::filesystem::path()) {}
    void start_mod() override {}
    void uninstall() override {}
};

// The binding calls are made from inside a derived class, the way a mod makes them, so they may be
// protected members of the base.
struct Keys : CppUserModBase {
    [[maybe_unused]] void Bind()
    {
        register_keydown_event(Input::Key::A, [] {});
        Input::Handler::ModifierKeyArray modifiers{};
        register_keydown_event(
            Input::Key::B, modifiers, [] {}, 1);
    }
};

// The actor's transform calls, the gameplay helpers and the output device, as
// public mods call them.
[[maybe_unused]] void Engine(AActor& actor, FOutputDevice& device, UClass* cls)
{
    // The hit result is passed as a named variable because the move calls take it as an output; a
    // temporary would not do for a non-const reference.
    FHitResult hit;
    [[maybe_unused]] bool moved = actor.K2_SetActorLocation(FVector(1, 2, 3), false, hit, true);
    moved = actor.K2_SetActorLocationAndRotation(FVector(), FRotator(0, 90, 0), true, hit, false);
    moved = actor.K2_TeleportTo(actor.K2_GetActorLocation(), actor.K2_GetActorRotation());
    [[maybe_unused]] FTransform transform = actor.GetTransform();
    [[maybe_unused]] double x = transform.GetTranslation().GetX() + actor.GetActorForwardVector().X();
    TArray<AActor*> actors;
    std::vector<AActor*> list;
    // The same query has to accept the engine's array as well as a std::vector.
    UGameplayStatics::GetAllActorsOfClass(&actor, cls, actors);
    UGameplayStatics::GetAllActorsOfClass(&actor, cls, list);
    // The inner call begins the spawn and its result goes straight into the call that finishes it,
    // with the same transform given to both.
    [[maybe_unused]] AActor* spawned = UGameplayStatics::FinishSpawningActor(
        UGameplayStatics::BeginDeferredActorSpawnFromClass(&actor, cls, transform), transform);
    float distance = 0;
    spawned = UGameplayStatics::FindNearestActor(FVector(), list, distance);
    device.Log(STR("text"));
    device.Logf(STR("%d"), 1);
    device.Logf(ELogVerbosity::Warning, STR("%d"), 2);
}

// The object array, its items and weak pointers, as recent mods use them.
[[maybe_unused]] void ObjectArray(UObject* object, const UObject* seen)
{
    // The two names must stand for one type, since the static calls below use them
    // interchangeably.
    static_assert(std::is_same_v<UObjectArray, FUObjectArray>);
    FUObjectItem* item = GUObjectArray.IndexToObject(object->GetInternalIndex());
    [[maybe_unused]] bool flags = item->IsRootSet() || item->IsPendingKill() || item->IsUnreachable() ||
                                  item->IsValid() || item->HasAnyFlags(EInternalObjectFlags::RootSet);
    [[maybe_unused]] int32 serial = FUObjectArray::AllocateSerialNumber(0) + item->GetSerialNumber();
    flags = FUObjectArray::IsStale(item, true) || UObjectArray::IsValid(item, false);
    FWeakObjectPtr weak(object);
    // A weak pointer built from a writable object must also accept a pointer to a const one.
    weak = seen;
    [[maybe_unused]] UObject* got = weak.Get(true);
    flags = weak.IsStale() || weak.IsStale(false, true);
    weak.Reset();
    [[maybe_unused]] TWeakObjectPtr<UClass> typed(static_cast<UClass*>(nullptr));
}

// GetSuperStruct hands out the member; Cast takes an object type.
template <typename T>
concept castable = requires(UObject* o)
{
    // This answers false only if Cast rejects the type in its declaration. An error inside the
    // body of Cast would stop the build instead of making the concept false.
    Cast<T>(o);
};
[[maybe_unused]] void Structures(UStruct& structure)
{
    // The exact type is a reference to the pointer, so a caller can assign a new parent through
    // it; a getter that returned a copy would fail here.
    static_assert(std::is_same_v<decltype(structure.GetSuperStruct()), UStruct*&>);
    static_assert(castable<AActor> && !castable<int>);
    static_assert(UObjectPointerDerivative<AActor*> && UObjectDerivative<UClass> && UClassDerivative<UClass>);
}

// RC::Function, TAtomic and the Blueprint call macros.
int Twice(int value)
{
    return 2 * value;
}
struct Caller : UObject {
    auto CallIt(int32 Value) -> int32
    {
        // The macros work as a sequence within one function body: begin with the function's path,
        // copy each parameter, call, then return the result. The copy uses the C++ parameter's own
        // name, so Value must match the Blueprint parameter.
        UE_BEGIN_SCRIPT_FUNCTION_BODY("/Game/Lib.Lib_C:CallIt")
        UE_COPY_PROPERTY(Value, int32)
        UE_CALL_FUNCTION()
        UE_RETURN_PROPERTY(int32)
    }
};
[[maybe_unused]] void Utilities()
{
    Function<int(int)> call(&Twice);
    [[maybe_unused]] int four = call(2);
    call.assign_temp_address(&Twice);
    call.reset_address();
    [[maybe_unused]] bool ready = call.is_ready();
    TAtomic<int32> counter{0};
    ++counter;
    counter += 2;
    // Exchange returns the value it replaces: after ++ and += 2 the counter is at 3, so before
    // would be 3 and the counter 7.
    [[maybe_unused]] int32 before = counter.Exchange(7);
    [[maybe_unused]] int32 now = counter.Load(EMemoryOrder::Relaxed);
    TAtomic<UObject*> pointer{nullptr};
    pointer = nullptr;
}

#if defined(_WIN32)
// The container headers bring the Win32 API, in its wide form.
static_assert(std::is_same_v<::TCHAR, wchar_t>);
// Taking the address by its W name compiles only if the Win32 declarations have arrived through
// the headers above, as this file does not include them itself.
[[maybe_unused]] auto* const wide_api = &::GetModuleHandleW;
#endif

static_assert(std::is_abstract_v<Mod>);
// A CppMod cannot be copied even from a writable one, so mods have to hold it by pointer or
// reference.
static_assert(!std::is_constructible_v<CppMod, CppMod&>);
static_assert(!std::is_default_constructible_v<GUI::GUITab>);
// The helper also answers false for a member that exists but is private, so this says that a mod
// cannot reach tab_name, not that there is none.
static_assert(!has_tab_name<GUI::GUITab>(0));
} // namespace mloaf_signatures
