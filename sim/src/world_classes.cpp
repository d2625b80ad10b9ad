// The engine's actor, component and world classes: their class objects, and
// the calls the stand-in declares only.
#include <Unreal/AActor.hpp>
#include <Unreal/UActorComponent.hpp>
#include <Unreal/UObjectGlobals.hpp>
#include <Unreal/World.hpp>

#include <cstring>
#include <stdexcept>
#include <string>

#include "sim/engine_paths.hpp"
#include "sim/not_modelled.hpp"
#include "sim/utf16.hpp"
#include "sim/world.hpp"

namespace sim {

// Here, not in object_registry.cpp: those are made only when a mod asks.
UClass* ObjectRegistry::engine_class(StringViewType name, StringViewType super)
{
    // A class made earlier is handed out again, so repeated requests give the same pointer.
    if (UClass* cls = native_class(name))
        return cls;
    // This path holds unless the table lists the name with a path of its own: an unlisted Foo
    // becomes /Script/Engine.Foo.
    StringType path = STR("/Script/Engine.") + StringType(name);
    for (const auto& c : kEngineClasses)
        if (utf16_from_utf8<RC::CharType>(c.name) == name)
            path = utf16_from_utf8<RC::CharType>(engine_class_path(c));
    // The super class is looked up here, not made, so the caller has to ask for it beforehand.
    UClass* cls = create_class(path, true, native_class(super));
    m_native_classes[StringType(name)] = cls;
    return cls;
}

UObject* ObjectRegistry::construct_object(const RC::Unreal::FStaticConstructObjectParameters& params)
{
    auto* cls = const_cast<UClass*>(params.Class);
    if (!cls)
        return nullptr;
    // Outer.Name, or in the transient package without an outer.
    StringType base = params.Outer ? params.Outer->GetPathName() : StringType(STR("/Engine/Transient"));
    StringType name = params.Name.IsNone() ? StringType() : params.Name.ToString();
    // A given name enters the loop only when it is taken, and then throws. Without one the empty
    // name forces a first round, and n rises until the path is free: for a class Foo with Foo_0
    // taken, the first round gives Foo_0, contains is true, and the second gives Foo_1.
    for (int n = 0; name.empty() || contains(base + STR(".") + name); ++n) {
        if (!params.Name.IsNone())
            throw std::invalid_argument("StaticConstructObject: an object named " + nul_escaped(name) +
                                        " is already in " + nul_escaped(base));
        std::string digits = std::to_string(n);
        name = cls->GetName() + STR("_") + StringType(digits.begin(), digits.end());
    }
    UObject* object = create_object(cls, base + STR(".") + name, true, params.Outer);
    // Either flag is enough to have the object remembered among the defaults.
    if (params.SetFlags & (RC::Unreal::RF_ClassDefaultObject | RC::Unreal::RF_ArchetypeObject))
        m_defaults.insert(object);
    // Only a template of exactly the same class is copied, as a parent or child class may have
    // another layout. The copy starts at the size of UObject rounded up to a multiple of 8 (41
    // would give 48, and 48 stays 48), so the new object keeps its own base part, such as its name
    // and outer.
    if (params.Template && params.Template->GetClassPrivate() == cls && cls->GetPropertiesSize() > 0) {
        // The properties are plain values (no strings): copied as they are.
        auto begin = static_cast<std::size_t>((sizeof(UObject) + 7) / 8 * 8);
        // When the properties end at or before that start there is nothing to copy; the comparison
        // also keeps the unsigned subtraction from wrapping to a huge length.
        auto end = static_cast<std::size_t>(cls->GetPropertiesSize());
        if (end > begin)
            std::memcpy(reinterpret_cast<std::uint8_t*>(object) + begin,
                        reinterpret_cast<const std::uint8_t*>(params.Template) + begin, end - begin);
    }
    return object;
}

} // namespace sim

namespace RC::Unreal {

UClass* AActor::StaticClass()
{
    return sim::World::get().engine_class(STR("Actor"), STR("Object"));
}
UClass* UActorComponent::StaticClass()
{
    return sim::World::get().engine_class(STR("ActorComponent"), STR("Object"));
}
UClass* USceneComponent::StaticClass()
{
    // Makes the ActorComponent class first, or the lookup of the super class below could find
    // none.
    UActorComponent::StaticClass();
    return sim::World::get().engine_class(STR("SceneComponent"), STR("ActorComponent"));
}
UClass* UWorld::StaticClass()
{
    return sim::World::get().engine_class(STR("World"), STR("Object"));
}

// NOLINTBEGIN(bugprone-easily-swappable-parameters): the host's signatures
UObject* AActor::GetLevel()
{
    // Here and in the functions below, the null, false, zero or empty result only satisfies the
    // signature; it says nothing about the state of the actor.
    SIM_NOT_MODELLED("AActor::GetLevel");
    return nullptr;
}
UWorld* AActor::GetWorld()
{
    SIM_NOT_MODELLED("AActor::GetWorld");
    return nullptr;
}
void AActor::K2_DestroyActor()
{
    SIM_NOT_MODELLED("AActor::K2_DestroyActor");
}
void AActor::SetActorEnableCollision(bool)
{
    SIM_NOT_MODELLED("AActor::SetActorEnableCollision");
}
void AActor::SetActorHiddenInGame(bool)
{
    SIM_NOT_MODELLED("AActor::SetActorHiddenInGame");
}
void AActor::SetActorTickEnabled(bool)
{
    SIM_NOT_MODELLED("AActor::SetActorTickEnabled");
}
void AActor::SetActorTickInterval(float)
{
    SIM_NOT_MODELLED("AActor::SetActorTickInterval");
}
bool AActor::GetActorEnableCollision()
{
    SIM_NOT_MODELLED("AActor::GetActorEnableCollision");
    return false;
}
float AActor::GetActorTickInterval()
{
    SIM_NOT_MODELLED("AActor::GetActorTickInterval");
    return 0;
}
float AActor::GetActorTimeDilation()
{
    SIM_NOT_MODELLED("AActor::GetActorTimeDilation");
    return 0;
}
TArray<UObject*> AActor::GetComponentsByClass(UClass*)
{
    SIM_NOT_MODELLED("AActor::GetComponentsByClass");
    return {};
}
TArray<UObject*> AActor::K2_GetComponentsByClass(UClass*)
{
    SIM_NOT_MODELLED("AActor::K2_GetComponentsByClass");
    return {};
}
bool AActor::IsActorTickEnabled()
{
    SIM_NOT_MODELLED("AActor::IsActorTickEnabled");
    return false;
}
AActor* UWorld::SpawnActor(UClass*, FVector const*, FRotator const*)
{
    // Both overloads give the same name, so a report does not tell which of them was called.
    SIM_NOT_MODELLED("UWorld::SpawnActor");
    return nullptr;
}
AActor* UWorld::SpawnActor(UClass*, FTransform const*)
{
    SIM_NOT_MODELLED("UWorld::SpawnActor");
    return nullptr;
}
// NOLINTEND(bugprone-easily-swappable-parameters)

} // namespace RC::Unreal

namespace RC::Unreal {

UObject* UObjectGlobals::StaticConstructObject(const FStaticConstructObjectParameters& Params)
{
    // Uses the one world that World::get returns, so objects made through this call and those a
    // test makes share one set of paths.
    return sim::World::get().construct_object(Params);
}

} // namespace RC::Unreal
