#pragma once
// The field layouts of the objects this library exports to other mods, which
// read them by byte offset from the address an export returns: the animation
// core (Get_Brio_Anim_CORE) and the shared core (Get_Brio_CORE). The one table
// of them: each class's header checks it against its members, the stand-in
// host's scenario exports and the tests read it, and the docs are checked
// against it. Standard headers only, so that the stand-in host can include it.
//
// Offsets follow from the size S of the standard library's wide string (32
// bytes with MSVC's and libstdc++'s, 24 with libc++'s): the tables are
// templates of S, taken as sizeof(RC::StringType).
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace Brio::Exported {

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

// The figures other mods of the family read, with a 32-byte string.
static_assert(kAnimCore<32>.size == 72 && kAnimCore<32>.fields.back().offset == 68);
static_assert(kSharedCore<32>.size == 240 && kSharedCore<32>.fields.back().offset == 236);

// A class member as the compiler lays it out.
struct Member {
    std::string_view name;
    std::size_t offset;
    std::size_t size;
};
// The formatter would take the braces of this macro body for a block.
// clang-format off
#define MLOAF_EXPORTED_MEMBER(C, M) ::Brio::Exported::Member{#M, offsetof(C, M), sizeof(decltype(C::M))}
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
