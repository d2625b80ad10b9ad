// The engine calls the stand-in declares only, beyond those of world_classes.cpp:
// the actor's transform calls, the gameplay helpers and the output device.
#include <Unreal/AActor.hpp>
#include <Unreal/FOutputDevice.hpp>
#include <Unreal/GameplayStatics.hpp>

#include "sim/not_modelled.hpp"

namespace RC::Unreal {

// NOLINTBEGIN(bugprone-easily-swappable-parameters,cert-dcl50-cpp): the host's signatures
bool AActor::K2_TeleportTo(FVector, FRotator)
{
    SIM_NOT_MODELLED("AActor::K2_TeleportTo");
    // False reads as "did not move", so a caller that tests the result takes its failure path.
    return false;
}
// The hit result is not written: the caller's FHitResult keeps what it held before the call.
bool AActor::K2_SetActorLocation(FVector, bool, FHitResult&, bool)
{
    SIM_NOT_MODELLED("AActor::K2_SetActorLocation");
    return false;
}
bool AActor::K2_SetActorRotation(FRotator, bool)
{
    SIM_NOT_MODELLED("AActor::K2_SetActorRotation");
    return false;
}
// Neither the location nor the rotation is applied, and here too the hit result stays as passed
// in.
bool AActor::K2_SetActorLocationAndRotation(FVector, FRotator, bool, FHitResult&, bool)
{
    SIM_NOT_MODELLED("AActor::K2_SetActorLocationAndRotation");
    return false;
}
// The scale is dropped, so GetActorScale3D cannot give it back later.
void AActor::SetActorScale3D(FVector)
{
    SIM_NOT_MODELLED("AActor::SetActorScale3D");
}
// The result does not depend on the actor and does not follow an earlier K2_SetActorLocation.
FVector AActor::K2_GetActorLocation()
{
    SIM_NOT_MODELLED("AActor::K2_GetActorLocation");
    return {};
}
FRotator AActor::K2_GetActorRotation()
{
    SIM_NOT_MODELLED("AActor::K2_GetActorRotation");
    return {};
}
FVector AActor::GetActorScale3D()
{
    SIM_NOT_MODELLED("AActor::GetActorScale3D");
    return {};
}
// Not derived from the actor's rotation, so it must not be used as a direction.
FVector AActor::GetActorForwardVector()
{
    SIM_NOT_MODELLED("AActor::GetActorForwardVector");
    return {};
}
// Does not combine the location, rotation and scale getters; it has a fixed result of its own.
FTransform AActor::GetTransform()
{
    SIM_NOT_MODELLED("AActor::GetTransform");
    return {};
}

// Spawning takes two steps, this call and then FinishSpawningActor. Null ends it at the first, so
// a caller must test the pointer before it sets properties on the actor.
AActor* UGameplayStatics::BeginDeferredActorSpawnFromClass(const UObject*, UClass*, const FTransform&,
                                                           ESpawnActorCollisionHandlingMethod, AActor*)
{
    SIM_NOT_MODELLED("UGameplayStatics::BeginDeferredActorSpawnFromClass");
    return nullptr;
}
// Null comes back even for a valid actor argument; the argument is not passed through.
AActor* UGameplayStatics::FinishSpawningActor(AActor*, const FTransform&)
{
    SIM_NOT_MODELLED("UGameplayStatics::FinishSpawningActor");
    return nullptr;
}
// The array is not emptied: entries from an earlier query stay, and only an array that was empty
// reads as "no actors".
void UGameplayStatics::GetAllActorsOfClass(const UObject*, UClass*, TArray<AActor*>&)
{
    SIM_NOT_MODELLED("UGameplayStatics::GetAllActorsOfClass");
}
// Shares its label with the TArray overload, so the text alone does not tell which one was called.
void UGameplayStatics::GetAllActorsOfClass(const UObject*, UClass*, std::vector<AActor*>&)
{
    SIM_NOT_MODELLED("UGameplayStatics::GetAllActorsOfClass");
}
AActor* UGameplayStatics::FindNearestActor(FVector, const std::vector<AActor*>&, float& Distance)
{
    SIM_NOT_MODELLED("UGameplayStatics::FindNearestActor");
    // Set because a caller may read the distance before it tests the pointer; 0 together with null
    // is no match at distance zero.
    Distance = 0;
    return nullptr;
}

// Four functions, virtual and plain, use this one label.
void FOutputDevice::Virtual_Serialize(const TCHAR*, ELogVerbosity::Type, const FName&)
{
    SIM_NOT_MODELLED("FOutputDevice::Serialize");
}
void FOutputDevice::Virtual_Serialize(const TCHAR*, ELogVerbosity::Type, const FName&, const double)
{
    SIM_NOT_MODELLED("FOutputDevice::Serialize");
}

void FOutputDevice::Serialize(const TCHAR*, ELogVerbosity::Type, const FName&, const double)
{
    SIM_NOT_MODELLED("FOutputDevice::Serialize");
}
void FOutputDevice::Serialize(const TCHAR*, ELogVerbosity::Type, const FName&, const double) const
{
    SIM_NOT_MODELLED("FOutputDevice::Serialize");
}
void FOutputDevice::Flush()
{
    SIM_NOT_MODELLED("FOutputDevice::Flush");
}
void FOutputDevice::TearDown()
{
    SIM_NOT_MODELLED("FOutputDevice::TearDown");
}
bool FOutputDevice::IsMemoryOnly() const
{
    SIM_NOT_MODELLED("FOutputDevice::IsMemoryOnly");
    return false;
}
bool FOutputDevice::CanBeUsedOnAnyThread() const
{
    SIM_NOT_MODELLED("FOutputDevice::CanBeUsedOnAnyThread");
    // False is the cautious answer: a caller that asks keeps to one thread.
    return false;
}
bool FOutputDevice::CanBeUsedOnMultipleThreads() const
{
    SIM_NOT_MODELLED("FOutputDevice::CanBeUsedOnMultipleThreads");
    return false;
}
void FOutputDevice::Log(const TCHAR*)
{
    SIM_NOT_MODELLED("FOutputDevice::Log");
}
void FOutputDevice::Log(const TCHAR*) const
{
    SIM_NOT_MODELLED("FOutputDevice::Log");
}
// The variable arguments are never read, so the format is not expanded and a mismatch with its
// arguments goes unnoticed here.
void FOutputDevice::LogfImpl(const TCHAR*, ...)
{
    SIM_NOT_MODELLED("FOutputDevice::Logf");
}
void FOutputDevice::LogfImpl(ELogVerbosity::Type, const TCHAR*, ...)
{
    SIM_NOT_MODELLED("FOutputDevice::Logf");
}
void FOutputDevice::CategorizedLogfImpl(const FName&, ELogVerbosity::Type, const TCHAR*, ...)
{
    SIM_NOT_MODELLED("FOutputDevice::CategorizedLogf");
}
// NOLINTEND(bugprone-easily-swappable-parameters,cert-dcl50-cpp)

} // namespace RC::Unreal
