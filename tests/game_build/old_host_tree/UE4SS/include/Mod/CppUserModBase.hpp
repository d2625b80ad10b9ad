#pragma once
// A host tree from before on_cpp_mods_loaded: the mod base has no such notification.
namespace RC {
class CppUserModBase {
public:
    virtual ~CppUserModBase() = default;
    virtual auto on_unreal_init() -> void {}
};
} // namespace RC
