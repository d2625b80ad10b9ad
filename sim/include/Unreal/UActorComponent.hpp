#pragma once
// Actor components: the engine's classes, for IsA and Cast.
#include <Unreal/Common.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

class RC_UE4SS_API UActorComponent : public UObject {
public:
    static auto StaticClass() -> UClass*;

protected:
    UActorComponent() = default;
};

class RC_UE4SS_API USceneComponent : public UActorComponent {
public:
    static auto StaticClass() -> UClass*;

protected:
    USceneComponent() = default;
};

} // namespace RC::Unreal
