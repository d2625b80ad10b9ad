#pragma once
// The host's GUI console. Its file-scope using-directive is the host's: every
// mod that includes Mod/CppUserModBase.hpp sees RC's names unqualified.
#include <mutex>
#include <string>
#include <vector>

#include <DynamicOutput/OutputDevice.hpp>

using namespace RC;

namespace RC::GUI {
class Console;
} // namespace RC::GUI
