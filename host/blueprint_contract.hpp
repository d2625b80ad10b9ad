#pragma once
// The contract between a hooked Blueprint function and the native handler
// that runs before its body: which parameters the handler reads or writes,
// their types and their byte offsets in the call's parameter block. The
// bridge and the animation core each keep their functions' contracts in one
// table (bridge/blueprint_contract.hpp, anim/blueprint_contract.hpp); the
// handlers read their parameters through it, and a function is hooked only
// after the host's reflection has shown that its declaration matches it.
// docs/blueprint-contract.md gives the tables to Blueprint authors and is
// checked against them.
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/host.hpp"

namespace MLoaf::Contract {

using Type = Host::ValueKind;
enum class Access { Read, ReadWrite };

struct Parameter {
    std::string_view name; // for messages and docs: the check goes by offset and type
    Type type;
    std::int32_t offset;
    Access access;
};

struct Function {
    std::string_view prefix; // of the lines about it: "MLoaf", "Brio_Anim"
    std::string_view name;
    std::string_view owner; // library path, or what the function belongs to
    std::span<const Parameter> parameters;
};

// "object", "FName", "int32", "FString": the words of the lines and the docs.
constexpr std::string_view TypeName(Type type)
{
    switch (type) {
    case Type::Object:
        return "object";
    case Type::Name:
        return "FName";
    case Type::Int32:
        return "int32";
    case Type::String:
        return "FString";
    }
    return {};
}

constexpr std::int32_t TypeSize(Type type)
{
    switch (type) {
    case Type::Object:
    case Type::Name:
        return 8;
    case Type::Int32:
        return 4;
    case Type::String:
        return 16;
    }
    return 0;
}

constexpr std::string_view AccessName(Access access)
{
    return access == Access::Read ? "read" : "read, written";
}

template <Type T>
struct ValueOf;
template <>
struct ValueOf<Type::Object> {
    using type = RC::Unreal::UObject*;
};
template <>
struct ValueOf<Type::Name> {
    using type = RC::Unreal::FName;
};
template <>
struct ValueOf<Type::Int32> {
    using type = std::int32_t;
};
template <>
struct ValueOf<Type::String> {
    using type = RC::Unreal::FString;
};
template <const Parameter& P>
using ValueType = typename ValueOf<P.type>::type;

// A parameter's value, copied out of the block (plain values only).
template <const Parameter& P>
ValueType<P> Read(const void* block)
{
    ValueType<P> value;
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a pointer value is copied as its own bytes
    std::memcpy(&value, static_cast<const std::uint8_t*>(block) + P.offset, sizeof value);
    return value;
}

template <const Parameter& P>
void Write(void* block, ValueType<P> value) requires(P.access == Access::ReadWrite)
{
    // NOLINTNEXTLINE(bugprone-sizeof-expression): a pointer value is copied as its own bytes
    std::memcpy(static_cast<std::uint8_t*>(block) + P.offset, &value, sizeof value);
}

// The parameter in place (for values that own memory, such as FString).
template <const Parameter& P>
ValueType<P>& At(void* block)
{
    return *reinterpret_cast<ValueType<P>*>(static_cast<std::uint8_t*>(block) + P.offset);
}

// The line that refuses a function whose declaration does not give `p` as
// the contract says: "<prefix> : Hook : <function> : Parameter <name> is not
// an <type> at offset <offset>, not hooked".
std::string NotDeclaredLine(const Function& function, const Parameter& p);
// The same for a parameter that is declared but ends past the block:
// "... : Parameter <name> at offset <offset> ends past the <size>-byte
// parameter block, not hooked".
std::string PastTheBlockLine(const Function& function, const Parameter& p, std::int32_t block_size);

// The same for a parameter that the handler reads but the function declares
// as one it gives back: "... : Parameter <name> at offset <offset> is an out
// or return parameter, not hooked".
std::string OutputParameterLine(const Function& function, const Parameter& p);

// Checks the declared function against its contract with the host's
// reflection: every parameter of the contract must be a property of that
// type at that offset, inside the function's parameter block, and an input
// (every contract parameter is read on entry): not an out parameter that is
// not passed by reference, not the return value. Returns the
// line that reports the first mismatch, or nothing when the function matches.
std::optional<std::string> CheckDeclaration(const Function& contract, RC::Unreal::UFunction* declared);

} // namespace MLoaf::Contract

namespace MLoaf::Contract {

// An ASCII name or path as host text.
inline RC::StringType Widen(std::string_view ascii)
{
    return RC::StringType(ascii.begin(), ascii.end());
}

} // namespace MLoaf::Contract
