#pragma once
// TArray: the engine's array header (data pointer, element count, capacity).
#include <Unreal/Common.hpp>

namespace RC::Unreal {

template <typename ElementType>
class TArray {
public:
    auto GetData() -> ElementType* { return AllocatorInstance; }
    auto GetData() const -> const ElementType* { return AllocatorInstance; }
    auto Num() const -> int32 { return ArrayNum; }
    auto Max() const -> int32 { return ArrayMax; }
    auto IsEmpty() const -> bool { return ArrayNum == 0; }
    auto operator[](int32 Index) -> ElementType& { return AllocatorInstance[Index]; }
    auto operator[](int32 Index) const -> const ElementType& { return AllocatorInstance[Index]; }
    auto begin() -> ElementType* { return AllocatorInstance; }
    auto end() -> ElementType* { return AllocatorInstance + ArrayNum; }
    auto begin() const -> const ElementType* { return AllocatorInstance; }
    auto end() const -> const ElementType* { return AllocatorInstance + ArrayNum; }

protected:
    // The stand-in's FString and the host side own the storage; TArray itself
    // allocates nothing.
    friend class FString;
    ElementType* AllocatorInstance{};
    int32 ArrayNum{};
    int32 ArrayMax{};
};

} // namespace RC::Unreal
