#include "ue4ss/program.hpp"

#include "sim/loader.hpp"

namespace RC {

CppMod::CppMod(StringType name, std::filesystem::path folder) : m_name(std::move(name)), m_folder(std::move(folder)) {}
CppMod::~CppMod() = default;

CppMod* UE4SSProgram::find_cpp_mod_by_name(StringViewType name, bool installed, bool started)
{
    auto* loader = sim::ModLoader::active();
    return loader ? loader->find(name, installed, started) : nullptr;
}

} // namespace RC
