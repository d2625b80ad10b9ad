/*
 * Gives UEngine a class lookup, leaving construction to derived classes and the object registry.
 */
#pragma once
#include <Unreal/UObject.hpp>

namespace RC::Unreal {
class RC_UE4SS_API UEngine : public UObject {
public:
    static auto StaticClass() -> UClass*;

protected:
    UEngine() = default;

private:
    friend class sim::ObjectRegistry;
};
} // namespace RC::Unreal
