#pragma once
// The mod's exported objects read the way another mod reads them: by byte
// offset from the address an export hands out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include <String/StringType.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/UObject.hpp>

namespace mloaf_test {

template <typename T>
T ReadAt(const void* base, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const std::byte*>(base) + offset, sizeof value);
    return value;
}

// Size of the standard library's wide string: 32 bytes with MSVC's and
// libstdc++'s, 24 with libc++'s. The offsets below follow from it.
inline constexpr std::size_t S = sizeof(RC::StringType);

// The animation core instance, as Get_Brio_Anim_CORE returns it.
struct AnimCoreView {
    const void* base;

    const RC::StringType& FunctionLibraryPath() const { return *static_cast<const RC::StringType*>(base); }
    RC::Unreal::UObject* FunctionLibrary() const { return ReadAt<RC::Unreal::UObject*>(base, S); }
    RC::Unreal::UFunction* GetResponseFunction() const { return ReadAt<RC::Unreal::UFunction*>(base, S + 8); }
    std::pair<std::int32_t, std::int32_t> GetResponseHookIds() const
    {
        return {ReadAt<std::int32_t>(base, S + 16), ReadAt<std::int32_t>(base, S + 20)};
    }
    void* Core() const { return ReadAt<void*>(base, S + 24); }
    std::uint8_t bComponentsValid() const { return ReadAt<std::uint8_t>(base, S + 32); }
    float ScanElapsed() const { return ReadAt<float>(base, S + 36); }
};

// The shared core instance, as Get_Brio_CORE returns it.
struct SharedCoreView {
    const void* base;

    std::uint64_t FirstMember() const { return ReadAt<std::uint64_t>(base, 0); }
    const RC::StringType& FunctionLibraryPath() const
    {
        return *reinterpret_cast<const RC::StringType*>(static_cast<const std::byte*>(base) + 8);
    }
    std::uint64_t Word(std::size_t index) const { return ReadAt<std::uint64_t>(base, 8 + S + 8 * index); }
    std::uint8_t Flag() const { return ReadAt<std::uint8_t>(base, 8 + S + 184); }
    std::int32_t ValueA() const { return ReadAt<std::int32_t>(base, 8 + S + 188); }
    float Interval() const { return ReadAt<float>(base, 8 + S + 192); }
    std::int32_t ValueB() const { return ReadAt<std::int32_t>(base, 8 + S + 196); }
};

} // namespace mloaf_test
