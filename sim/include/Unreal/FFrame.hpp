/*
 * Lets callers read and redirect a call frame: the accessors return references to the private
 * pointers, so assigning through one changes the frame itself.
 */
#pragma once
// The stack frame of a Blueprint call, seen through accessors.
#include <Unreal/Common.hpp>

namespace sim {
struct FrameAccess;
}

namespace RC::Unreal {

class UFunction;
class UObject;
class FProperty;

struct RC_UE4SS_API FFrame {
    // Copies pointers only: advancing Code() in a copy leaves the original's position alone, but
    // both share one parameter block.
    FFrame(const FFrame&) = default;

    auto Node() -> UFunction*& { return NodePrivate; }
    auto Object() -> UObject*& { return ObjectPrivate; }
    auto Code() -> uint8*& { return CodePrivate; }
    // Address of the call's parameter block.
    auto Locals() -> uint8*& { return LocalsPrivate; }
    auto MostRecentProperty() -> FProperty*& { return MostRecentPropertyPrivate; }
    auto MostRecentPropertyAddress() -> uint8*& { return MostRecentPropertyAddressPrivate; }

private:
    friend struct sim::FrameAccess;
    // Private, so only FrameAccess can start an empty frame.
    FFrame() = default;
    UFunction* NodePrivate{};
    UObject* ObjectPrivate{};
    uint8* CodePrivate{};
    uint8* LocalsPrivate{};
    FProperty* MostRecentPropertyPrivate{};
    uint8* MostRecentPropertyAddressPrivate{};
};

} // namespace RC::Unreal
