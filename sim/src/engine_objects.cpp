// Objects of the engine's actor, component and world classes, and of classes
// derived from them, have those C++ types, as in the engine.
#include <Unreal/AActor.hpp>
#include <Unreal/UActorComponent.hpp>
#include <Unreal/World.hpp>

#include <new>

#include "sim/object_registry.hpp"

namespace sim {

namespace {

// The engine's constructors are protected; these make objects of those types.
class EngineActor final : public RC::Unreal::AActor {};
class EngineActorComponent final : public RC::Unreal::UActorComponent {};
class EngineSceneComponent final : public RC::Unreal::USceneComponent {};
class EngineWorld final : public RC::Unreal::UWorld {};

template <typename T>
UObject* make(void* storage)
{
    static_assert(sizeof(T) == sizeof(UObject), "an engine object holds no members of its own here");
    return new (storage) T();
}

// Short name, its class object, and the C++ type of its objects.
const struct {
    const RC::CharType* name;
    UClass* (*static_class)();
    UObject* (*construct)(void*);
} engine_types[] = {
    {STR("Actor"), &RC::Unreal::AActor::StaticClass, &make<EngineActor>},
    {STR("ActorComponent"), &RC::Unreal::UActorComponent::StaticClass, &make<EngineActorComponent>},
    {STR("SceneComponent"), &RC::Unreal::USceneComponent::StaticClass, &make<EngineSceneComponent>},
    {STR("World"), &RC::Unreal::UWorld::StaticClass, &make<EngineWorld>},
};

} // namespace

UClass* ObjectRegistry::engine_class_named(StringViewType name)
{
    for (const auto& t : engine_types)
        if (name == t.name)
            return t.static_class();
    return nullptr;
}

UObject* ObjectRegistry::construct_typed(const UClass* cls, void* storage) const
{
    // The nearest engine class in the chain gives the type; the engine's
    // classes are made only when asked for, so one not made yet is not there.
    for (const UStruct* c = cls; c; c = c->GetSuperStruct())
        for (const auto& t : engine_types)
            if (c == native_class(t.name))
                return t.construct(storage);
    return new (storage) UObject();
}

} // namespace sim
