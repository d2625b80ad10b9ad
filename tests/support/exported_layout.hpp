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

// The animation core instance, as Get_Brio_Anim_CORE returns it.
struct AnimCoreView {
    const void* base;

    const RC::StringType& FunctionLibraryPath() const { return *static_cast<const RC::StringType*>(base); }
    RC::Unreal::UObject* FunctionLibrary() const { return ReadAt<RC::Unreal::UObject*>(base, 32); }
    RC::Unreal::UFunction* GetResponseFunction() const { return ReadAt<RC::Unreal::UFunction*>(base, 40); }
    std::pair<std::int32_t, std::int32_t> GetResponseHookIds() const
    {
        return {ReadAt<std::int32_t>(base, 48), ReadAt<std::int32_t>(base, 52)};
    }
    void* Core() const { return ReadAt<void*>(base, 56); }
    std::uint8_t bComponentsValid() const { return ReadAt<std::uint8_t>(base, 64); }
    float ScanElapsed() const { return ReadAt<float>(base, 68); }
};

// The shared core instance, as Get_Brio_CORE returns it.
struct SharedCoreView {
    const void* base;

    std::uint64_t FirstMember() const { return ReadAt<std::uint64_t>(base, 0); }
    const RC::StringType& FunctionLibraryPath() const
    {
        return *reinterpret_cast<const RC::StringType*>(static_cast<const std::byte*>(base) + 8);
    }
    std::uint64_t Word(std::size_t index) const { return ReadAt<std::uint64_t>(base, 40 + 8 * index); }
    std::uint8_t Flag() const { return ReadAt<std::uint8_t>(base, 224); }
    std::int32_t ValueA() const { return ReadAt<std::int32_t>(base, 228); }
    float Interval() const { return ReadAt<float>(base, 232); }
    std::int32_t ValueB() const { return ReadAt<std::int32_t>(base, 236); }
};

} // namespace mloaf_test
