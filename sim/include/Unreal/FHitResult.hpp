#pragma once

namespace RC::Unreal {

// Empty: made by a mod only to pass to the calls that take one.
struct FHitResult {
    FHitResult() = default;
};

} // namespace RC::Unreal
