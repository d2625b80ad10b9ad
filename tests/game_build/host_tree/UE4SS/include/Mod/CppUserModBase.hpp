#pragma once
// Marks this folder as a host tree of a revision the mod builds against (what
// the configure check looks for). The declarations the build uses come from
// sim/include, the UE4SS target's include folder.
namespace RC {
class CppUserModBase {
public:
    virtual ~CppUserModBase() = default;
    virtual auto on_cpp_mods_loaded() -> void {}
};
} // namespace RC
