#include "scenario/exported_layouts.hpp"

namespace sim::scenario {

const std::vector<ExportedField>* exported_layout(std::string_view export_name)
{
    // The standard library's wide string is 32 bytes on both targets.
    static const std::vector<ExportedField> anim_core{
        {"FunctionLibraryPath", FieldKind::WString, 0}, {"FunctionLibrary", FieldKind::Pointer, 32},
        {"GetResponseFunction", FieldKind::Pointer, 40}, {"GetResponseHookIds", FieldKind::HookIds, 48},
        {"Core", FieldKind::Pointer, 56},                {"bComponentsValid", FieldKind::Bool, 64},
        {"ScanElapsed", FieldKind::Float, 68},
    };
    static const std::vector<ExportedField> shared_core{
        {"FirstMember", FieldKind::UInt64, 0}, {"FunctionLibraryPath", FieldKind::WString, 8},
        {"Words", FieldKind::Words, 40},       {"bFlag", FieldKind::Bool, 224},
        {"ValueA", FieldKind::Int32, 228},     {"Interval", FieldKind::Float, 232},
        {"ValueB", FieldKind::Int32, 236},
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
