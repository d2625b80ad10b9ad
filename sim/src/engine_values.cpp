// The engine version the stand-in plays, and what the value types keep in the
// library.
#include <Unreal/Quat.hpp>
#include <Unreal/Rotator.hpp>
#include <Unreal/UnrealVersion.hpp>

namespace RC::Unreal {

// UE 5.1: the value types hold doubles, as the engine holds them from 5.0 on.
int32_t Version::Major{5};
int32_t Version::Minor{1};

FQuat::FQuat(const FRotator& R) : FQuat(R.Quaternion()) {}

} // namespace RC::Unreal
