#pragma once
// The interface MLoaf_AnimFramework offers the other native mods of the Brio
// family (the sibling "Trellis" among them): four exports with C linkage, and
// the field layouts of the two objects they hand out, which a sibling reads by
// byte offset from the address an export returns: the animation core
// (Get_Brio_Anim_CORE) and the shared core (Get_Brio_CORE). Standard headers
// only: a sibling includes it with its host's headers or without them.
//
// This is the one table of the layouts: the mod's own classes are checked
// against it, and docs/blueprint-contract.md is checked against it.
//
// Offsets follow from the size S of the standard library's wide string (32
// bytes with MSVC's and libstdc++'s, 24 with libc++'s): the tables are
// templates of S, taken as sizeof(RC::StringType).
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

// The exported objects' classes. A sibling needs no definition of them: it
// reads their fields at the offsets below.
class Brio_Core;
namespace Brio_Anim {
class Brio_Anim_Core;
} // namespace Brio_Anim

// The exports, under these unmangled names; no exception leaves them. A
// sibling looks them up in the loaded module by name (GetProcAddress) and
// calls them through the pointer types in Brio::Exported.
extern "C" {
// The shared core instance: never null, the same address from load to unload.
Brio_Core* Get_Brio_CORE() noexcept;
// Sends "Brio_FunctionYo Was Called!" to the host's log, at level 2, without a line feed.
void Brio_FunctionYo() noexcept;
// The animation core instance: never null, the same address from load to unload.
Brio_Anim::Brio_Anim_Core* Get_Brio_Anim_CORE() noexcept;
// Does nothing.
void Brio_Anim_FunctionYo() noexcept;
}

namespace Brio::Exported {

// The exports as a sibling calls them, from the address GetProcAddress gives.
using GetSharedCoreFn = Brio_Core* (*)();
using SharedCoreFunctionYoFn = void (*)();
using GetAnimCoreFn = Brio_Anim::Brio_Anim_Core* (*)();
using AnimCoreFunctionYoFn = void (*)();

enum class FieldKind {
    WString, // the standard library's wide string
    Pointer, // 8 bytes
    HookIds, // two int32: a hooked function's ids
    Bool,    // 1 byte
    Float,   // 32-bit
    Int32,
    UInt64,
    Words, // kWordsCount eight-byte words
};

inline constexpr std::size_t kWordsCount = 23;

struct Field {
    std::string_view name;
    FieldKind kind;
    std::size_t offset;
    std::size_t size;
};

struct Layout {
    std::string_view export_name;
    std::string_view class_name;
    std::size_t size;
    std::span<const Field> fields;
};

template <std::size_t S>
inline constexpr Field kAnimCoreFields[] = {
    {"FunctionLibraryPath", FieldKind::WString, 0, S},
    {"FunctionLibrary", FieldKind::Pointer, S, 8},
    {"GetResponseFunction", FieldKind::Pointer, S + 8, 8},
    {"GetResponseHookIds", FieldKind::HookIds, S + 16, 8},
    {"Core", FieldKind::Pointer, S + 24, 8},
    {"bComponentsValid", FieldKind::Bool, S + 32, 1},
    {"ScanElapsed", FieldKind::Float, S + 36, 4},
};
template <std::size_t S>
inline constexpr Layout kAnimCore{"Get_Brio_Anim_CORE", "Brio_Anim::Brio_Anim_Core", S + 40, kAnimCoreFields<S>};

template <std::size_t S>
inline constexpr Field kSharedCoreFields[] = {
    {"FirstMember", FieldKind::UInt64, 0, 8},
    {"FunctionLibraryPath", FieldKind::WString, 8, S},
    {"Words", FieldKind::Words, 8 + S, 8 * kWordsCount},
    {"bFlag", FieldKind::Bool, 8 + S + 184, 1},
    {"ValueA", FieldKind::Int32, 8 + S + 188, 4},
    {"Interval", FieldKind::Float, 8 + S + 192, 4},
    {"ValueB", FieldKind::Int32, 8 + S + 196, 4},
};
template <std::size_t S>
inline constexpr Layout kSharedCore{"Get_Brio_CORE", "Brio_Core", 8 + S + 200, kSharedCoreFields<S>};

// Both, in the order of the docs.
template <std::size_t S>
inline constexpr const Layout* kLayouts[] = {&kAnimCore<S>, &kSharedCore<S>};

// The field of that name, or null.
constexpr const Field* Find(const Layout& layout, std::string_view name)
{
    for (const Field& field : layout.fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// Where a field lies in an exported object, from the address its export returned.
inline const void* FieldAddress(const void* object, const Field& field)
{
    return static_cast<const std::byte*>(object) + field.offset;
}

// The figures other mods of the family read, with a 32-byte string.
static_assert(kAnimCore<32>.size == 72 && kAnimCore<32>.fields.back().offset == 68);
static_assert(kSharedCore<32>.size == 240 && kSharedCore<32>.fields.back().offset == 236);

// A class of a sibling's own that stands for an exported object is checked
// against its layout member by member:
//   static_assert(Brio::Exported::Matches(Brio::Exported::kSharedCore<sizeof(RC::StringType)>, sizeof(Brio_Core),
//                                         {BRIO_EXPORTED_MEMBER(Brio_Core, FirstMember), ...}));

// A class member as the compiler lays it out.
struct Member {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
};
// The formatter would take the braces of this macro body for a block.
// clang-format off
#define BRIO_EXPORTED_MEMBER(C, M) ::Brio::Exported::Member{#M, offsetof(C, M), sizeof(decltype(C::M))}
// clang-format on

// True when the members, in declaration order, are the layout's fields (name,
// offset and size) and the class has the layout's size.
constexpr bool Matches(const Layout& layout, std::size_t class_size, std::initializer_list<Member> members)
{
    if (class_size != layout.size || members.size() != layout.fields.size())
        return false;
    const Field* field = layout.fields.data();
    for (const Member& m : members) {
        if (m.name != field->name || m.offset != field->offset || m.size != field->size)
            return false;
        ++field;
    }
    return true;
}

} // namespace Brio::Exported
