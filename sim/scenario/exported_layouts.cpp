#include "scenario/exported_layouts.hpp"

#include <String/StringType.hpp>

namespace sim::scenario {

const std::vector<ExportedField>* exported_layout(std::string_view export_name)
{
    // Offsets follow from the size of the standard library's wide string: 32
    // bytes with MSVC's and libstdc++'s (the figures in the comments), 24 with libc++'s.
    constexpr auto S = static_cast<int>(sizeof(RC::StringType));
    static const std::vector<ExportedField> anim_core{
        {"FunctionLibraryPath", FieldKind::WString, 0}, {"FunctionLibrary", FieldKind::Pointer, S},  // 32
        {"GetResponseFunction", FieldKind::Pointer, S + 8},                                          // 40
        {"GetResponseHookIds", FieldKind::HookIds, S + 16},                                          // 48
        {"Core", FieldKind::Pointer, S + 24},                                                        // 56
        {"bComponentsValid", FieldKind::Bool, S + 32},                                               // 64
        {"ScanElapsed", FieldKind::Float, S + 36},                                                   // 68
    };
    static const std::vector<ExportedField> shared_core{
        {"FirstMember", FieldKind::UInt64, 0}, {"FunctionLibraryPath", FieldKind::WString, 8},
        {"Words", FieldKind::Words, 8 + S},        // 40
        {"bFlag", FieldKind::Bool, 8 + S + 184},   // 224
        {"ValueA", FieldKind::Int32, 8 + S + 188}, // 228
        {"Interval", FieldKind::Float, 8 + S + 192}, // 232
        {"ValueB", FieldKind::Int32, 8 + S + 196}, // 236
    };
    if (export_name == "Get_Brio_Anim_CORE")
        return &anim_core;
    if (export_name == "Get_Brio_CORE")
        return &shared_core;
    return nullptr;
}

const char* exported_layout_names()
{
    return "Get_Brio_Anim_CORE, Get_Brio_CORE";
}

} // namespace sim::scenario
