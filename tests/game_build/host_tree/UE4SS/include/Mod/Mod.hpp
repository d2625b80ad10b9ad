#pragma once
// What the configure check looks for; the build's declarations come from sim/include.
#include <filesystem>
namespace RC {
class Mod {
public:
    auto get_path() const -> const std::filesystem::path&;
};
} // namespace RC
