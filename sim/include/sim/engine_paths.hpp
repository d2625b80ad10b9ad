#pragma once
// The objects the stand-in's world makes of its own, by path: its native
// classes, the engine classes it makes when asked, and the engine object. A
// scenario's objects may take none of these paths.
#include <array>
#include <string>
#include <string_view>

namespace sim {

struct EngineClassPath {
    std::string_view name;
    std::string_view super; // empty: none
    std::string_view package;
};

// In the order they are made: a super class before its subclasses.
inline constexpr std::array<EngineClassPath, 8> kNativeClasses{{
    {"Object", "", "/Script/CoreUObject"},
    {"Field", "Object", "/Script/CoreUObject"},
    {"Struct", "Field", "/Script/CoreUObject"},
    {"ScriptStruct", "Struct", "/Script/CoreUObject"},
    {"Function", "Struct", "/Script/CoreUObject"},
    {"Class", "Struct", "/Script/CoreUObject"},
    {"DataTable", "Object", "/Script/Engine"},
    {"Engine", "Object", "/Script/Engine"},
}};

// Made the first time a mod or a scenario asks for them.
inline constexpr std::array<EngineClassPath, 4> kEngineClasses{{
    {"Actor", "Object", "/Script/Engine"},
    {"ActorComponent", "Object", "/Script/Engine"},
    {"SceneComponent", "ActorComponent", "/Script/Engine"},
    {"World", "Object", "/Script/Engine"},
}};

inline constexpr std::string_view kEngineObjectPath = "/Script/Engine.Default__GameEngine";

inline std::string engine_class_path(const EngineClassPath& c)
{
    return std::string(c.package) + "." + std::string(c.name);
}

// Paths equal but for the case of ASCII letters name one object.
inline bool same_path(std::string_view a, std::string_view b)
{
    auto folded = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded(a[i]) != folded(b[i]))
            return false;
    return true;
}

// What the world makes at this path of its own ("the engine's class Actor"),
// or empty when it makes nothing there.
inline std::string engine_path_taken(std::string_view path)
{
    for (const auto& c : kNativeClasses)
        if (same_path(engine_class_path(c), path))
            return "the engine's class " + std::string(c.name);
    for (const auto& c : kEngineClasses)
        if (same_path(engine_class_path(c), path))
            return "the engine's class " + std::string(c.name);
    if (same_path(path, kEngineObjectPath))
        return "the engine object";
    return {};
}

} // namespace sim
