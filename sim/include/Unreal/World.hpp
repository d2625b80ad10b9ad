#pragma once
// The game world. The class is there for IsA and Cast; spawning is declared
// only: it says it is not modelled and returns null.
#include <Unreal/Common.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

class AActor;
struct FVector;
struct FRotator;
struct FTransform;

class RC_UE4SS_API UWorld : public UObject {
public:
    static auto StaticClass() -> UClass*;

    AActor* SpawnActor(UClass* InClass, FVector const* Location = nullptr, FRotator const* Rotation = nullptr);
    AActor* SpawnActor(UClass* Class, FTransform const* Transform);

protected:
    UWorld() = default;
};

} // namespace RC::Unreal
