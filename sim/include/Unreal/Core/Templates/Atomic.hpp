#pragma once
// TAtomic<T>: the engine's atomic value of a trivially copyable type of 1, 2,
// 4 or 8 bytes, laid out as a plain T. Loads and stores are sequentially
// consistent unless EMemoryOrder::Relaxed is asked. Integers and pointers add
// the arithmetic (a pointer steps by elements), integers the bitwise
// operations; the ...Exchange forms return the value before, the operators
// the value after. Neither copyable nor movable. The engine prefers
// std::atomic for new code.
#include <atomic>
#include <cstddef>
#include <type_traits>

#include <Unreal/Common.hpp>

namespace RC::Unreal {

enum class EMemoryOrder {
    // No ordering with respect to other operations.
    Relaxed,
    // One total order of all operations marked so.
    SequentiallyConsistent,
    Count
};

namespace AtomicDetail {

constexpr std::memory_order Order(EMemoryOrder order)
{
    return order == EMemoryOrder::Relaxed ? std::memory_order_relaxed : std::memory_order_seq_cst;
}

template <typename T>
class Basic {
    static_assert(std::is_trivially_copyable_v<T>, "TAtomic holds a trivially copyable type");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8,
                  "TAtomic holds a type of 1, 2, 4 or 8 bytes");

public:
    T Load(EMemoryOrder Order = EMemoryOrder::SequentiallyConsistent) const
    {
        return Element.load(AtomicDetail::Order(Order));
    }
    void Store(T Value, EMemoryOrder Order = EMemoryOrder::SequentiallyConsistent)
    {
        Element.store(Value, AtomicDetail::Order(Order));
    }
    T Exchange(T Value) { return Element.exchange(Value); }
    // Stores Value when the value is Expected; otherwise Expected gets the value.
    bool CompareExchange(T& Expected, T Value) { return Element.compare_exchange_strong(Expected, Value); }

protected:
    Basic() = default;
    constexpr Basic(T Value) : Element(Value) {}
    std::atomic<T> Element{};
};

template <typename T, typename DiffType>
class Arithmetic : public Basic<T> {
public:
    T operator++() { return AddExchange(1) + 1; }
    T operator++(int) { return AddExchange(1); }
    T operator--() { return SubExchange(1) - 1; }
    T operator--(int) { return SubExchange(1); }
    T operator+=(DiffType Value) { return AddExchange(Value) + Value; }
    T operator-=(DiffType Value) { return SubExchange(Value) - Value; }
    T IncrementExchange() { return AddExchange(1); }
    T DecrementExchange() { return SubExchange(1); }
    T AddExchange(DiffType Value) { return this->Element.fetch_add(Value); }
    T SubExchange(DiffType Value) { return this->Element.fetch_sub(Value); }

protected:
    using Basic<T>::Basic;
};

template <typename T>
class Integral : public Arithmetic<T, T> {
public:
    T operator&=(T Value) { return AndExchange(Value) & Value; }
    T operator|=(T Value) { return OrExchange(Value) | Value; }
    T operator^=(T Value) { return XorExchange(Value) ^ Value; }
    T AndExchange(T Value) { return this->Element.fetch_and(Value); }
    T OrExchange(T Value) { return this->Element.fetch_or(Value); }
    T XorExchange(T Value) { return this->Element.fetch_xor(Value); }

protected:
    using Arithmetic<T, T>::Arithmetic;
};

template <typename T>
struct BaseOf {
    using Type = Basic<T>;
};
template <typename T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct BaseOf<T> {
    using Type = Integral<T>;
};
template <typename T>
requires(!std::is_void_v<std::remove_cv_t<T>>) struct BaseOf<T*> {
    using Type = Arithmetic<T*, std::ptrdiff_t>;
};

} // namespace AtomicDetail

template <typename T>
class TAtomic final : public AtomicDetail::BaseOf<T>::Type {
    using Super = typename AtomicDetail::BaseOf<T>::Type;

public:
    using ElementType = T;

    TAtomic() = default;
    constexpr TAtomic(T Arg) : Super(Arg) {}
    TAtomic(const TAtomic&) = delete;
    TAtomic(TAtomic&&) = delete;
    TAtomic& operator=(const TAtomic&) = delete;
    TAtomic& operator=(TAtomic&&) = delete;

    operator T() const { return this->Load(); }
    T operator=(T Value)
    {
        this->Exchange(Value);
        return Value;
    }
};

} // namespace RC::Unreal
