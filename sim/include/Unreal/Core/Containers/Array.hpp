#pragma once
// TArray: the engine's array (data pointer, element count, capacity). Its
// buffer is the engine's (FMemory): an array the host returns by value is freed
// by the host library when the mod's copy goes.
#include <cstddef>
#include <initializer_list>
#include <new>
#include <utility>

#include <Unreal/Common.hpp>
#include <Unreal/FMemory.hpp>

// On Windows the host's container headers bring in the Win32 API (lean, and
// without the min and max macros), so a mod that includes one has TCHAR and
// the wide Win32 functions without an include of its own.
#if defined(_WIN32)
#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace RC::Unreal {

// The index an array search returns when it finds nothing.
inline constexpr int32 INDEX_NONE = -1;

template <typename ElementType>
class TArray {
public:
    TArray() = default;
    TArray(const TArray& Other) { CopyFrom(Other); }
    TArray(TArray&& Other) noexcept { Steal(Other); }
    TArray(std::initializer_list<ElementType> Items)
    {
        Reserve(static_cast<int32>(Items.size()));
        for (const ElementType& item : Items)
            Emplace(item);
    }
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
    // Appends the element unless an equal one is there; returns its index.
    auto AddUnique(const ElementType& Item) -> int32
    {
        int32 index = Find(Item);
        return index != INDEX_NONE ? index : Add(Item);
    }
    // Appends Count default-constructed elements; returns the first one's index.
    auto AddDefaulted(int32 Count = 1) -> int32
    {
        int32 first = ArrayNum;
        Reserve(ArrayNum + Count);
        for (int32 i = 0; i < Count; ++i)
            new (AllocatorInstance + ArrayNum++) ElementType();
        return first;
    }
    auto Append(const TArray& Other) -> void
    {
        Reserve(ArrayNum + Other.ArrayNum);
        for (int32 i = 0, n = Other.ArrayNum; i < n; ++i)
            Emplace(Other.AllocatorInstance[i]);
    }
    // Puts the element at Index; the later ones move up. Returns Index.
    auto Insert(const ElementType& Item, int32 Index) -> int32
    {
        Emplace(Item);
        for (int32 i = ArrayNum - 1; i > Index; --i)
            std::swap(AllocatorInstance[i], AllocatorInstance[i - 1]);
        return Index;
    }
    // Removes the element at Index (Count of them); the later ones move down.
    auto RemoveAt(int32 Index, int32 Count = 1) -> void
    {
        for (int32 i = Index; i + Count < ArrayNum; ++i)
            AllocatorInstance[i] = std::move(AllocatorInstance[i + Count]);
        for (int32 i = 0; i < Count; ++i)
            AllocatorInstance[--ArrayNum].~ElementType();
    }
    // Removes every element equal to Item; returns how many went.
    auto Remove(const ElementType& Item) -> int32
    {
        int32 removed = 0;
        for (int32 i = ArrayNum - 1; i >= 0; --i)
            if (AllocatorInstance[i] == Item) {
                RemoveAt(i);
                ++removed;
            }
        return removed;
    }
    // Removes the first element equal to Item; returns 1 if there was one.
    auto RemoveSingle(const ElementType& Item) -> int32
    {
        int32 index = Find(Item);
        if (index == INDEX_NONE)
            return 0;
        RemoveAt(index);
        return 1;
    }
    // The index of the first element equal to Item, or INDEX_NONE.
    auto Find(const ElementType& Item) const -> int32
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            if (AllocatorInstance[i] == Item)
                return i;
        return INDEX_NONE;
    }
    auto Find(const ElementType& Item, int32& Index) const -> bool
    {
        Index = Find(Item);
        return Index != INDEX_NONE;
    }
    template <typename KeyType>
    auto IndexOfByKey(const KeyType& Key) const -> int32
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            if (AllocatorInstance[i] == Key)
                return i;
        return INDEX_NONE;
    }
    template <typename Predicate>
    auto FindByPredicate(Predicate Pred) -> ElementType*
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            if (Pred(AllocatorInstance[i]))
                return AllocatorInstance + i;
        return nullptr;
    }
    template <typename Predicate>
    auto ContainsByPredicate(Predicate Pred) const -> bool
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            if (Pred(AllocatorInstance[i]))
                return true;
        return false;
    }
    auto Contains(const ElementType& Item) const -> bool { return Find(Item) != INDEX_NONE; }
    // The element IndexFromTheEnd places before the end (0: the last one).
    auto Last(int32 IndexFromTheEnd = 0) -> ElementType& { return AllocatorInstance[ArrayNum - IndexFromTheEnd - 1]; }
    auto Last(int32 IndexFromTheEnd = 0) const -> const ElementType&
    {
        return AllocatorInstance[ArrayNum - IndexFromTheEnd - 1];
    }
    auto Top() -> ElementType& { return Last(); }
    // Removes and returns the last element.
    auto Pop() -> ElementType
    {
        ElementType last = std::move(AllocatorInstance[ArrayNum - 1]);
        RemoveAt(ArrayNum - 1);
        return last;
    }
    auto Push(const ElementType& Item) -> void { Add(Item); }
    // Grows with default-constructed elements, or shrinks, to NewNum elements.
    auto SetNum(int32 NewNum) -> void
    {
        if (NewNum > ArrayNum)
            AddDefaulted(NewNum - ArrayNum);
        else if (NewNum < ArrayNum)
            RemoveAt(NewNum, ArrayNum - NewNum);
    }
    // NewNum copies of Element, instead of what was there.
    auto Init(const ElementType& Element, int32 NewNum) -> void
    {
        Reset();
        Reserve(NewNum);
        for (int32 i = 0; i < NewNum; ++i)
            Emplace(Element);
    }
    // Destroys every element and keeps the buffer.
    auto Reset() -> void
    {
        for (int32 i = 0; i < ArrayNum; ++i)
            AllocatorInstance[i].~ElementType();
        ArrayNum = 0;
    }
    auto GetSlack() const -> int32 { return ArrayMax - ArrayNum; }
    auto operator==(const TArray& Other) const -> bool
    {
        if (ArrayNum != Other.ArrayNum)
            return false;
        for (int32 i = 0; i < ArrayNum; ++i)
            if (!(AllocatorInstance[i] == Other.AllocatorInstance[i]))
                return false;
        return true;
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
