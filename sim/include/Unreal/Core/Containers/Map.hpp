#pragma once
// TMap: the engine's map of keys to values, iterated as TPair<Key, Value> in
// the order the pairs were added. Its storage is the engine's (a TArray).
#include <utility>

#include <Unreal/Common.hpp>
#include <Unreal/Core/Containers/Array.hpp>

namespace RC::Unreal {

template <typename KeyType, typename ValueType>
struct TPair {
    KeyType Key;
    ValueType Value;
};

class FDefaultSetAllocator;
template <typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapHashableKeyFuncs;

template <typename InKeyType, typename InValueType, typename SetAllocator = FDefaultSetAllocator,
          typename KeyFuncs = TDefaultMapHashableKeyFuncs<InKeyType, InValueType, false>>
class TMap {
public:
    using KeyType = InKeyType;
    using ValueType = InValueType;
    using ElementType = TPair<KeyType, ValueType>;

    auto Num() const -> int32 { return Pairs.Num(); }
    auto IsEmpty() const -> bool { return Pairs.IsEmpty(); }
    // The key's value, or null.
    auto Find(const KeyType& Key) -> ValueType*
    {
        for (auto& pair : Pairs)
            if (pair.Key == Key)
                return &pair.Value;
        return nullptr;
    }
    auto Find(const KeyType& Key) const -> const ValueType*
    {
        for (const auto& pair : Pairs)
            if (pair.Key == Key)
                return &pair.Value;
        return nullptr;
    }
    auto Contains(const KeyType& Key) const -> bool { return Find(Key) != nullptr; }
    // Sets the key's value (a key already there gets the new value).
    auto Add(const KeyType& Key, const ValueType& Value) -> ValueType&
    {
        if (ValueType* found = Find(Key))
            return *found = Value;
        return Pairs[Pairs.Add(ElementType{Key, Value})].Value;
    }
    // Removes the key; returns how many pairs went (0 or 1).
    auto Remove(const KeyType& Key) -> int32
    {
        for (int32 i = 0; i < Pairs.Num(); ++i)
            if (Pairs[i].Key == Key) {
                Pairs.RemoveAt(i);
                return 1;
            }
        return 0;
    }
    auto Empty() -> void { Pairs.Empty(); }
    // The key's value, added as a default value if the key is not there.
    auto FindOrAdd(const KeyType& Key) -> ValueType&
    {
        if (ValueType* found = Find(Key))
            return *found;
        return Pairs[Pairs.Add(ElementType{Key, ValueType()})].Value;
    }
    // A copy of the key's value, or a default value.
    auto FindRef(const KeyType& Key) const -> ValueType
    {
        const ValueType* found = Find(Key);
        return found ? *found : ValueType();
    }
    // Every key, or every value, in the map's order, instead of what OutArray held.
    auto GenerateKeyArray(TArray<KeyType>& OutArray) const -> int32
    {
        OutArray.Reset();
        for (const auto& pair : Pairs)
            OutArray.Add(pair.Key);
        return OutArray.Num();
    }
    auto GenerateValueArray(TArray<ValueType>& OutArray) const -> int32
    {
        OutArray.Reset();
        for (const auto& pair : Pairs)
            OutArray.Add(pair.Value);
        return OutArray.Num();
    }

    auto begin() { return Pairs.begin(); }
    auto end() { return Pairs.end(); }
    auto begin() const { return Pairs.begin(); }
    auto end() const { return Pairs.end(); }

private:
    TArray<ElementType> Pairs;
};

} // namespace RC::Unreal
