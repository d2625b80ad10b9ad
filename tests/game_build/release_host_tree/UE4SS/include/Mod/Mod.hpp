#pragma once
// A mod record from before get_path: the folder is private.
#include <string>
namespace RC {
class Mod {
    std::wstring m_mod_path;
};
} // namespace RC
