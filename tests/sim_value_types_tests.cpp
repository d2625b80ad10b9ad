// The engine's value types keep their components as the engine version lays
// them out: doubles from UE 5.0 on, floats before, in one byte buffer, so a
// vector read from or written into engine memory has the engine's bytes.
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include <Unreal/Quat.hpp>
#include <Unreal/Rotator.hpp>
#include <Unreal/Transform.hpp>
#include <Unreal/UnrealCoreStructs.hpp>
#include <Unreal/UnrealVersion.hpp>

using RC::Unreal::FQuat;
using RC::Unreal::FRotator;
using RC::Unreal::FTransform;
using RC::Unreal::FVector;
using RC::Unreal::Version;

namespace {
// Plays another engine version for one test and restores the stand-in's.
class EngineVersion {
public:
    // The initialiser list saves the current numbers before the body overwrites them, so nested
    // instances restore correctly when destroyed in reverse order.
    EngineVersion(int major, int minor) : m_major(Version::Major), m_minor(Version::Minor)
    {
        Version::Major = major;
        Version::Minor = minor;
    }
    EngineVersion(const EngineVersion&) = delete;
    EngineVersion& operator=(const EngineVersion&) = delete;
    ~EngineVersion()
    {
        Version::Major = m_major;
        Version::Minor = m_minor;
    }

private:
    int m_major;
    int m_minor;
};

// Copies the bytes out, as `data + offset` need not be aligned for T; `offset` counts bytes, not
// components.
template <typename T>
T At(const unsigned char* data, std::size_t offset)
{
    T value{};
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

struct Layout {
    int major, minor;
    bool doubles;
};
const Layout kLayouts[] = {{5, 1, true}, {5, 0, true}, {4, 27, false}};
} // namespace

TEST(ValueTypes, TheStandInPlaysAnEngineOfTheFiveLine)
{
    EXPECT_EQ(Version::Major, 5);
    EXPECT_FALSE(Version::IsBelow(5, 0));
    EXPECT_EQ(FVector::StaticSize(), 24);
}

TEST(ValueTypes, ComponentsAreStoredAsTheEngineVersionLaysThemOut)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(std::to_string(layout.major) + "." + std::to_string(layout.minor));
        EngineVersion version(layout.major, layout.minor);
        const std::size_t unit = layout.doubles ? sizeof(double) : sizeof(float);
        // A float widens to double without loss, and the inputs are exact in binary, so the checks
        // need no tolerance.
        auto component = [&](const unsigned char* data, std::size_t i) {
            return layout.doubles ? At<double>(data, i * unit) : double{At<float>(data, i * unit)};
        };

        FVector v(1.5, -2.25, 1e3);
        EXPECT_EQ(FVector::StaticSize(), static_cast<int>(3 * unit));
        EXPECT_EQ(component(v.Data, 0), 1.5);
        EXPECT_EQ(component(v.Data, 1), -2.25);
        EXPECT_EQ(component(v.Data, 2), 1e3);
        // Z is read again after this write: in the float layout, eight bytes written at offset 4
        // would run over Z at offset 8.
        v.SetY(0.125);
        EXPECT_EQ(v.GetY(), 0.125);
        EXPECT_EQ(static_cast<const FVector&>(v).Z(), 1e3);

        FQuat q(0.5, 0.25, -0.5, 0.75);
        EXPECT_EQ(FQuat::StaticSize(), static_cast<int>(4 * unit));
        EXPECT_EQ(component(q.Data, 3), 0.75);

        FRotator r(10, 20, 30);
        EXPECT_EQ(FRotator::StaticSize(), static_cast<int>(3 * unit));
        EXPECT_EQ(r.GetYaw(), 20);

        // The parts of a transform sit at 16-byte boundaries: rotation, then
        // translation and scale.
        FTransform t(q, FVector(7, 8, 9), FVector(2, 2, 2));
        // A rotation fills 4 * 8 = 32 or 4 * 4 = 16 bytes; a vector's 24 or 12 are padded to the
        // same, giving 96 or 48 in all.
        const std::size_t stride = layout.doubles ? 32 : 16;
        EXPECT_EQ(FTransform::StaticSize(), static_cast<int>(3 * stride));
        EXPECT_EQ(component(t.Data, 1), 0.25);
        EXPECT_EQ(component(t.Data + stride, 0), 7);
        EXPECT_EQ(component(t.Data + 2 * stride, 2), 2);
        EXPECT_EQ(t.GetTranslation().GetZ(), 9);
        EXPECT_EQ(t.GetRotation().GetW(), 0.75);
        // Has to reach the transform's own bytes; a setter on a detached copy would leave 2 there.
        t.GetScale3D().SetX(4);
        EXPECT_EQ(component(t.Data + 2 * stride, 0), 4);
    }
}

TEST(ValueTypes, ADefaultTransformIsTheIdentity)
{
    // Zeroed bytes would not do: W and the scale have to be 1.
    FTransform t;
    EXPECT_EQ(t.GetRotation().GetW(), 1);
    EXPECT_EQ(t.GetRotation().GetX(), 0);
    EXPECT_EQ(t.GetTranslation().GetX(), 0);
    EXPECT_EQ(t.GetScale3D().GetY(), 1);
}

TEST(ValueTypes, AQuaternionFromARotatorTurnsAsTheEngineTurnsIt)
{
    const double h = std::sqrt(0.5);
    struct Case {
        const char* what;
        FRotator rotator;
        double x, y, z, w;
    };
    // A turn enters as its half angle, so 90 degrees give sin 45 = cos 45 = h. Halving 360 gives
    // 180, whose cosine is -1; the last row still wants w as 1, not the equivalent -1.
    const Case cases[] = {
        {"no rotation", FRotator(0, 0, 0), 0, 0, 0, 1},
        {"yaw 90: about Z", FRotator(0, 90, 0), 0, 0, h, h},
        {"pitch 90: about Y, nose up", FRotator(90, 0, 0), 0, -h, 0, h},
        {"roll 90: about X", FRotator(0, 0, 90), -h, 0, 0, h},
        {"a full turn is none", FRotator(0, 360, 0), 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FQuat q(c.rotator);
        // Allows for rounding in the trigonometry, yet is too tight for float components, whose
        // error at h is about 1e-8.
        EXPECT_NEAR(q.GetX(), c.x, 1e-12);
        EXPECT_NEAR(q.GetY(), c.y, 1e-12);
        EXPECT_NEAR(q.GetZ(), c.z, 1e-12);
        EXPECT_NEAR(q.GetW(), c.w, 1e-12);
        EXPECT_EQ(c.rotator.Quaternion().GetZ(), q.GetZ());
    }
}
