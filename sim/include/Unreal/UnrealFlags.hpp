/*
 * Two separate sets of bit masks: an unscoped one for an object's own flags, and a scoped one as
 * wide as the int32 Flags of an FUObjectItem. The same bit means different things in each, so a
 * mask from one must not be tested against the other.
 */
#pragma once
// Object flags, as the engine numbers them.
#include <cstdint>

namespace RC::Unreal {

// clang-format off
enum EObjectFlags {
    RF_NoFlags = 0x00000000, RF_Public = 0x00000001, RF_Standalone = 0x00000002, RF_MarkAsNative = 0x00000004,
    RF_Transactional = 0x00000008, RF_ClassDefaultObject = 0x00000010, RF_ArchetypeObject = 0x00000020,
    RF_Transient = 0x00000040, RF_MarkAsRootSet = 0x00000080, RF_TagGarbageTemp = 0x00000100,
    RF_NeedInitialization = 0x00000200, RF_NeedLoad = 0x00000400, RF_KeepForCooker = 0x00000800,
    RF_NeedPostLoad = 0x00001000, RF_NeedPostLoadSubobjects = 0x00002000, RF_NewerVersionExists = 0x00004000,
    RF_BeginDestroyed = 0x00008000, RF_FinishDestroyed = 0x00010000, RF_BeingRegenerated = 0x00020000,
    RF_DefaultSubObject = 0x00040000, RF_WasLoaded = 0x00080000, RF_TextExportTransient = 0x00100000,
    RF_LoadCompleted = 0x00200000, RF_InheritableComponentTemplate = 0x00400000,
    RF_DuplicateTransient = 0x00800000, RF_StrongRefOnFrame = 0x01000000,
    // Shares bit 24 with RF_StrongRefOnFrame, so a test of the value can't tell the two apart.
    RF_NonPIEDuplicateTransient = 0x01000000, RF_Dynamic = 0x02000000, RF_WillBeLoaded = 0x04000000,
    RF_HasExternalPackage = 0x08000000, RF_AllFlags = 0x0FFFFFFF,
};

enum class EInternalObjectFlags : int32_t {
    None = 0,
    ReachableInCluster = 1 << 23, ClusterRoot = 1 << 24, Native = 1 << 25, Async = 1 << 26,
    AsyncLoading = 1 << 27, Unreachable = 1 << 28, PendingKill = 1 << 29, RootSet = 1 << 30,
    // Bit 31 is the sign bit, so this value is negative: test a masked result against zero with
    // !=, not >.
    PendingConstruction = static_cast<int32_t>(1u << 31),
    // Bits 25 to 27, 0x0E000000; RootSet, bit 30, is not among them.
    GarbageCollectionKeepFlags = Native | Async | AsyncLoading,
    AllFlags = ReachableInCluster | ClusterRoot | Native | Async | AsyncLoading | Unreachable | PendingKill | RootSet |
               PendingConstruction,
};
// clang-format on

} // namespace RC::Unreal
