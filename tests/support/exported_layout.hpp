#pragma once
// The mod's exported objects read the way another mod reads them: by byte
// offset from the address an export hands out, at the offsets of the mod's
// table of its exported layouts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include <String/StringType.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/FString.hpp>
#include <Unreal/UObject.hpp>

// Standard headers only.
#include "brio/sibling_api.hpp"

namespace mloaf_test {

template <typename T>
T ReadAt(const void* base, std::size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const std::byte*>(base) + offset, sizeof value);
    return value;
}

// Size of the standard library's wide string, which the offsets follow from.
inline constexpr std::size_t S = sizeof(RC::StringType);

// The offset of a field of the table; a name it lacks does not compile.
consteval std::size_t OffsetOf(const Brio::Exported::Layout& layout, std::string_view field)
{
    return Brio::Exported::Find(layout, field)->offset;
}

// The animation core instance, as Get_Brio_Anim_CORE returns it.
struct AnimCoreView {
    static constexpr const Brio::Exported::Layout& kLayout = Brio::Exported::kAnimCore<S>;
    const void* base;

    const RC::StringType& FunctionLibraryPath() const
    {
        return *reinterpret_cast<const RC::StringType*>(static_cast<const std::byte*>(base) +
                                                        OffsetOf(kLayout, "FunctionLibraryPath"));
    }
    RC::Unreal::UObject* FunctionLibrary() const
    {
        return ReadAt<RC::Unreal::UObject*>(base, OffsetOf(kLayout, "FunctionLibrary"));
    }
    RC::Unreal::UFunction* GetResponseFunction() const
    {
        return ReadAt<RC::Unreal::UFunction*>(base, OffsetOf(kLayout, "GetResponseFunction"));
    }
    std::pair<std::int32_t, std::int32_t> GetResponseHookIds() const
    {
        constexpr std::size_t at = OffsetOf(kLayout, "GetResponseHookIds");
        return {ReadAt<std::int32_t>(base, at), ReadAt<std::int32_t>(base, at + 4)};
    }
    void* Core() const { return ReadAt<void*>(base, OffsetOf(kLayout, "Core")); }
    std::uint8_t bComponentsValid() const { return ReadAt<std::uint8_t>(base, OffsetOf(kLayout, "bComponentsValid")); }
    float ScanElapsed() const { return ReadAt<float>(base, OffsetOf(kLayout, "ScanElapsed")); }
};

// The shared core instance, as Get_Brio_CORE returns it.
struct SharedCoreView {
    static constexpr const Brio::Exported::Layout& kLayout = Brio::Exported::kSharedCore<S>;
    const void* base;

    std::uint64_t FirstMember() const { return ReadAt<std::uint64_t>(base, OffsetOf(kLayout, "FirstMember")); }
    const RC::StringType& FunctionLibraryPath() const
    {
        return *reinterpret_cast<const RC::StringType*>(static_cast<const std::byte*>(base) +
                                                        OffsetOf(kLayout, "FunctionLibraryPath"));
    }
    std::uint64_t Word(std::size_t index) const
    {
        return ReadAt<std::uint64_t>(base, OffsetOf(kLayout, "Words") + 8 * index);
    }
    std::uint8_t Flag() const { return ReadAt<std::uint8_t>(base, OffsetOf(kLayout, "bFlag")); }
    std::int32_t ValueA() const { return ReadAt<std::int32_t>(base, OffsetOf(kLayout, "ValueA")); }
    float Interval() const { return ReadAt<float>(base, OffsetOf(kLayout, "Interval")); }
    std::int32_t ValueB() const { return ReadAt<std::int32_t>(base, OffsetOf(kLayout, "ValueB")); }
};

} // namespace mloaf_test
