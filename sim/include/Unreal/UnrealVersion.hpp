#pragma once
// The engine version of the game. The host reads it from the game at start;
// the stand-in plays an engine of the 5.x line (Major and Minor are plain
// variables, so a test may set another). The value types whose layout changed
// with 5.0 (FVector, FRotator, FQuat, FTransform) ask it on every access.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <Unreal/Common.hpp>

namespace RC::Unreal {

class RC_UE4SS_API Version {
public:
    static int32_t Major;
    static int32_t Minor;

    [[nodiscard]] static auto IsBelow(int32_t major_p, int32_t minor_p) -> bool
    {
        return Major < major_p || (Major == major_p && Minor < minor_p);
    }
    [[nodiscard]] static auto IsAbove(int32_t major_p, int32_t minor_p) -> bool
    {
        return Major > major_p || (Major == major_p && Minor > minor_p);
    }
    [[nodiscard]] static auto IsAtLeast(int32_t major_p, int32_t minor_p) -> bool { return !IsBelow(major_p, minor_p); }
    [[nodiscard]] static auto IsAtMost(int32_t major_p, int32_t minor_p) -> bool { return !IsAbove(major_p, minor_p); }
    [[nodiscard]] static auto IsEqual(int32_t major_p, int32_t minor_p) -> bool
    {
        return Major == major_p && Minor == minor_p;
    }
};

} // namespace RC::Unreal

// The components of the value types FVector, FRotator, FQuat and FTransform:
// floats before UE 5.0, doubles from 5.0 on, in a byte buffer sized for
// doubles; read and written with memcpy, so no access depends on the
// buffer's alignment. Stand-in code, not the host's API.
namespace sim {

inline auto read_component(const unsigned char* data, std::size_t index) -> double
{
    if (RC::Unreal::Version::IsBelow(5, 0)) {
        float value{};
        std::memcpy(&value, data + index * sizeof(float), sizeof value);
        return value;
    }
    double value{};
    std::memcpy(&value, data + index * sizeof(double), sizeof value);
    return value;
}

inline void write_component(unsigned char* data, std::size_t index, double value)
{
    if (RC::Unreal::Version::IsBelow(5, 0)) {
        const auto narrow = static_cast<float>(value);
        std::memcpy(data + index * sizeof(float), &narrow, sizeof narrow);
        return;
    }
    std::memcpy(data + index * sizeof(double), &value, sizeof value);
}

} // namespace sim
