#pragma once
// Actors. The class is there for IsA and Cast; its engine calls are declared
// only (the stand-in's world has no levels, transforms or components): each
// says it is not modelled and returns an empty value.
#include <Unreal/Common.hpp>
#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/UObject.hpp>

namespace sim {
class ObjectRegistry;
}

namespace RC::Unreal {

class UWorld;

class RC_UE4SS_API AActor : public UObject {
public:
    static auto StaticClass() -> UClass*;

    auto GetLevel() -> UObject*;
    auto GetWorld() -> UWorld*;
    auto K2_DestroyActor() -> void;
    auto SetActorEnableCollision(bool bNewActorEnableCollision) -> void;
    auto SetActorHiddenInGame(bool bNewHidden) -> void;
    auto SetActorTickEnabled(bool bEnabled) -> void;
    auto SetActorTickInterval(float TickInterval) -> void;
    auto GetActorEnableCollision() -> bool;
    auto GetActorTickInterval() -> float;
    auto GetActorTimeDilation() -> float;
    auto GetComponentsByClass(UClass* ComponentClass) -> TArray<UObject*>;
    auto K2_GetComponentsByClass(UClass* ComponentClass) -> TArray<UObject*>;
    auto IsActorTickEnabled() -> bool;

protected:
    AActor() = default;

private:
    friend class sim::ObjectRegistry;
};

} // namespace RC::Unreal
