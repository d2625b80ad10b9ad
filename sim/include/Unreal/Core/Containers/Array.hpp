#pragma once
// TArray: the engine's array (data pointer, element count, capacity). Its
// buffer is the engine's (FMemory): an array the host returns by value is freed
// by the host library when the mod's copy goes.
#include <cstddef>
#include <new>
#include <utility>

#include <Unreal/Common.hpp>
#include <Unreal/FMemory.hpp>

namespace RC::Unreal {

template <typename ElementType>
class TArray {
public:
    TArray() = default;
    TArray(const TArray& Other) { CopyFrom(Other); }
    TArray(TArray&& Other) noexcept { Steal(Other); }
    auto operator=(const TArray& Other) -> TArray&
    {
        if (this != &Other) {
            Empty();
            CopyFrom(Other);
        }
        return *this;
    }
    auto operator=(TArray&& Other) noexcept -> TArray&
    {
        if (this != &Other) {
            Empty();
            Steal(Other);
        }
        return *this;
    }
    ~TArray() { Empty(); }

    auto GetData() -> ElementType* { return AllocatorInstance; }
    auto GetData() const -> const ElementType* { return AllocatorInstance; }
    auto Num() const -> int32 { return ArrayNum; }
    auto Max() const -> int32 { return ArrayMax; }
    auto IsEmpty() const -> bool { return ArrayNum == 0; }
    auto IsValidIndex(int32 Index) const -> bool { return Index >= 0 && Index < ArrayNum; }
    auto operator[](int32 Index) -> ElementType& { return AllocatorInstance[Index]; }
    auto operator[](int32 Index) const -> const ElementType& { return AllocatorInstance[Index]; }
    auto begin() -> ElementType* { return AllocatorInstance; }
    auto end() -> ElementType* { return AllocatorInstance + ArrayNum; }
    auto begin() const -> const ElementType* { return AllocatorInstance; }
    auto end() const -> const ElementType* { return AllocatorInstance + ArrayNum; }

    // Appends the element; returns its index.
    auto Add(const ElementType& Item) -> int32 { return Emplace(Item); }
    auto Add(ElementType&& Item) -> int32 { return Emplace(std::move(Item)); }
    template <typename... ArgsType>
    auto Emplace(ArgsType&&... Args) -> int32
    {
        if (ArrayNum == ArrayMax)
            Reserve(ArrayMax ? ArrayMax * 2 : 4);
        new (AllocatorInstance + ArrayNum) ElementType(std::forward<ArgsType>(Args)...);
        return ArrayNum++;
    }
    // Removes the element at Index; the later ones move down.
    auto RemoveAt(int32 Index) -> void
    {
        for (int32 i = Index; i + 1 < ArrayNum; ++i)
            AllocatorInstance[i] = std::move(AllocatorInstance[i + 1]);
        AllocatorInstance[--ArrayNum].~ElementType();
    }
    auto Reserve(int32 Number) -> void
    {
        if (Number <= ArrayMax)
            return;
        auto* data = static_cast<ElementType*>(
            FMemory::Malloc(static_cast<std::size_t>(Number) * sizeof(ElementType), alignof(ElementType)));
        for (int32 i = 0; i < ArrayNum; ++i) {
            new (data + i) ElementType(std::move(AllocatorInstance[i]));
            AllocatorInstance[i].~ElementType();
        }
        FMemory::Free(AllocatorInstance);
        AllocatorInstance = data;
        ArrayMax = Number;
    }
    // Destroys every element and frees the buffer.
    auto Empty() -> void
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            AllocatorInstance[i].~ElementType();
        FMemory::Free(AllocatorInstance);
        AllocatorInstance = nullptr;
        ArrayNum = 0;
        ArrayMax = 0;
    }

protected:
    // FString keeps its code units and terminator here itself.
    friend class FString;
    ElementType* AllocatorInstance{};
    int32 ArrayNum{};
    int32 ArrayMax{};

private:
    auto CopyFrom(const TArray& Other) -> void
    {
        Reserve(Other.ArrayNum);
        for (const ElementType& item : Other)
            Emplace(item);
    }
    auto Steal(TArray& Other) -> void
    {
        AllocatorInstance = std::exchange(Other.AllocatorInstance, nullptr);
        ArrayNum = std::exchange(Other.ArrayNum, 0);
        ArrayMax = std::exchange(Other.ArrayMax, 0);
    }
};

} // namespace RC::Unreal
