// The host's folders as UE4SSProgram gives them to mods.
#include <UE4SSProgram.hpp>

#include <filesystem>

#include "os.hpp"
#include "sim/loader.hpp"
#include "sim/not_modelled.hpp"

namespace {
// Converts a path to the host's string type.
RC::StringType text_of(const std::filesystem::path& path)
{
#if defined(_WIN32)
    return path.wstring();
#else
    // The UTF-16 units are copied one for one, so a character outside the basic plane stays a pair
    // of units.
    std::u16string units = path.u16string();
    return RC::StringType(units.begin(), units.end());
#endif
}
} // namespace

namespace RC {

auto UE4SSProgram::get_module_directory() -> File::StringType
{
    return text_of(sim::os::host_library_dir());
}

auto UE4SSProgram::get_working_directory() -> File::StringType
{
    // With an error code, a failure gives an empty path, and so an empty string, where the plain
    // overload would throw.
    std::error_code ec;
    return text_of(std::filesystem::current_path(ec));
}

auto UE4SSProgram::get_mods_directory() -> File::StringType
{
    // The folder is known just while a loader is active; otherwise the text is empty.
    const sim::ModLoader* loader = sim::ModLoader::active();
    return loader ? text_of(loader->mods_dir()) : File::StringType();
}

auto UE4SSProgram::get_game_executable_directory() -> File::StringType
{
    SIM_NOT_MODELLED("UE4SSProgram::get_game_executable_directory");
    return {};
}

auto UE4SSProgram::get_legacy_root_directory() -> File::StringType
{
    SIM_NOT_MODELLED("UE4SSProgram::get_legacy_root_directory");
    return {};
}

} // namespace RC
