/*
 * Finds the libraries of a scenario's mods, reports what is missing, and builds the folder tree
 * they are loaded from. missing_libraries and unknown_mod_refs change nothing on disk and return
 * messages, empty if all is well; lay_out_mods does the copying and lets filesystem errors throw.
 * With a mod list the folders come from the list, without one from the Mods folder.
 */
#include "scenario/mods_folder.hpp"

#include "sim/loader.hpp"

#include <fstream>
#include <stdexcept>

namespace sim::scenario {
namespace {
namespace fs = std::filesystem;

fs::path library_of(const ModSpec& mod, const LibrarySources& sources)
{
    // A fixture's library lies directly in the fixture's folder, a mod's in the "dlls" folder
    // below its own.
    if (mod.fixture)
        return sources.fixtures_dir / *mod.fixture / sim::kModLibraryFile;
    return sources.mods_dir / mod.name / "dlls" / sim::kModLibraryFile;
}

void place(const fs::path& library, const fs::path& folder, bool enabled)
{
    fs::create_directories(folder / "dlls");
    fs::copy_file(library, folder / "dlls" / sim::kModLibraryFile, fs::copy_options::overwrite_existing);
    // The marker file stays empty; lay_out_mods looks only at whether it exists.
    if (enabled)
        std::ofstream(folder / "enabled.txt").flush();
}
} // namespace

std::vector<std::string> missing_libraries(const std::optional<std::vector<ModSpec>>& mods, const LibrarySources& sources)
{
    std::vector<std::string> out;
    std::error_code ec;
    fs::path own = sources.mods_dir / kModName / "dlls" / sim::kModLibraryFile;
    if (!fs::is_regular_file(own, ec))
        out.push_back("the Mods folder " + sources.mods_dir.string() + " holds no " + kModName + " mod (expected " +
                      own.string() + ")");
    if (mods)
        for (const auto& mod : *mods) {
            fs::path library = library_of(mod, sources);
            // If the own library is missing, it is already the first entry of out, so a list that
            // names this mod without a fixture does not report it twice.
            if (library == own || fs::is_regular_file(library, ec))
                continue;
            std::string hint;
            if (mod.fixture)
                hint = " (fixture libraries are built into <build>/fixtures)";
            else if (fs::is_regular_file(sources.fixtures_dir / mod.name / sim::kModLibraryFile, ec))
                hint = " (for the fixture library of that name, add \"fixture\": \"" + mod.name + "\")";
            out.push_back("at " + mod.where + ": the library of mod \"" + mod.name + "\" is missing: " +
                          library.string() + hint);
        }
    return out;
}

std::vector<std::string> unknown_mod_refs(const Scenario& scenario, const LibrarySources& sources)
{
    std::vector<std::string> out;
    std::error_code ec;
    // The reader fills unlisted_mod_refs only for a scenario without a "mods" list, so with a list
    // this loop has nothing to check.
    for (const auto& [name, where] : scenario.unlisted_mod_refs)
        if (!fs::is_directory(sources.mods_dir / name, ec))
            out.push_back("at " + where + ": no mod named \"" + name + "\": the scenario has no \"mods\" list, so its mods " +
                          "are the folders of the Mods folder " + sources.mods_dir.string() +
                          "; list the mods in \"mods\" (a fixture with \"fixture\")");
    return out;
}

void lay_out_mods(const std::optional<std::vector<ModSpec>>& mods, const LibrarySources& sources, const fs::path& target)
{
    fs::create_directories(target);
    if (mods) {
        for (const auto& mod : *mods)
            place(library_of(mod, sources), target / mod.name, mod.enabled);
        return;
    }
    // Without a list the Mods folder is mirrored: a folder with no library is still created, with
    // its enabled.txt if it had one, so the target shows the same mod names.
    for (const auto& entry : fs::directory_iterator(sources.mods_dir)) {
        if (!entry.is_directory())
            continue;
        fs::path folder = target / entry.path().filename();
        fs::path library = entry.path() / "dlls" / sim::kModLibraryFile;
        bool enabled = fs::exists(entry.path() / "enabled.txt");
        if (fs::is_regular_file(library)) {
            place(library, folder, enabled);
        } else {
            fs::create_directories(folder);
            if (enabled)
                std::ofstream(folder / "enabled.txt").flush();
        }
    }
}

} // namespace sim::scenario
