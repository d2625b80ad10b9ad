#pragma once
// The engine's gameplay helpers. Declared only: the stand-in's world has no
// levels to spawn into or gather actors from, so each call says it is not
// modelled and returns an empty value.
#include <vector>

#include <Unreal/AActor.hpp>
#include <Unreal/Transform.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

class RC_UE4SS_API UGameplayStatics : public UObject {
public:
    static class AActor* BeginDeferredActorSpawnFromClass(
        const UObject* WorldContextObject, class UClass* ActorClass, const FTransform& SpawnTransform,
        ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined,
        AActor* Owner = nullptr);

    static class AActor* FinishSpawningActor(class AActor* Actor, const FTransform& SpawnTransform);

    static void GetAllActorsOfClass(const UObject* WorldContextObject, class UClass* ActorClass,
                                    TArray<AActor*>& OutActors);
    static void GetAllActorsOfClass(const UObject* WorldContextObject, class UClass* ActorClass,
                                    std::vector<AActor*>& OutActors);
    static AActor* FindNearestActor(FVector Origin, const std::vector<AActor*>& ActorsToCheck, float& Distance);

protected:
    UGameplayStatics() = default;
};

} // namespace RC::Unreal
