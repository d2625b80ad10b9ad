#pragma once
// A mod base from before on_cpp_mods_loaded.
namespace RC {
class CppUserModBase {
public:
    virtual ~CppUserModBase() = default;
    virtual auto on_unreal_init() -> void {}
};
} // namespace RC
