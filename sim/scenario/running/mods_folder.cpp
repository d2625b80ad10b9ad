/*
 * Decides which library file stands for each mod of a scenario and fills the run's Mods folder
 * from those files. Three checks turn problems with the sources into messages and return them,
 * while the layout itself throws on the first failure it meets. All of them branch on whether the
 * scenario has a mod list: with one, paths are built from the list, without one, the source Mods
 * folder is walked. The runner gathers the messages in its preflight and does the layout as the
 * first step of a run. No state is kept between calls, so the layout looks at the disk again.
 */
#include "scenario/running/mods_folder.hpp"

#include "sim/loader.hpp"

#include <stdexcept>

#include "scenario/model/text.hpp"

namespace sim::scenario {
namespace {
namespace fs = std::filesystem;

fs::path library_of(const ModSpec& mod, const LibrarySources& sources)
{
    // A mod named "A" with fixture "B" takes <fixtures_dir>/B/main.dll; without a fixture it takes
    // <mods_dir>/A/dlls/main.dll. The path is only built here, so callers must check that it
    // exists.
    if (mod.fixture)
        return sources.fixtures_dir / utf8_path(*mod.fixture) / sim::kModLibraryFile;
    return sources.mods_dir / utf8_path(mod.name) / "dlls" / sim::kModLibraryFile;
}

// `what` completes "cannot ...", so it has to start with a verb.
[[noreturn]] void fail(const std::string& what, const fs::path& path, const std::error_code& ec)
{
    throw std::runtime_error("cannot " + what + " " + path_text(path) + ": " + ec.message());
}

// Why a path's status cannot be read, or empty (a missing path is no error here).
std::string unreadable(const fs::path& path)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    // The status call can set `ec` for a missing path too, so the file type has to be checked
    // before an error counts as unreadable.
    return ec && status.type() != fs::file_type::not_found ? ec.message() : std::string();
}
} // namespace

std::vector<std::string> missing_libraries(const std::optional<std::vector<ModSpec>>& mods,
                                           const LibrarySources& sources)
{
    std::vector<std::string> out;
    std::error_code ec;
    // Asked even when a list names only fixtures. A Mods folder that is merely missing passes this
    // test and is reported below only if there is no list.
    if (auto why = unreadable(sources.mods_dir); !why.empty())
        out.push_back("the Mods folder " + path_text(sources.mods_dir) + " cannot be read: " + why);
    else if (!mods && !fs::is_directory(sources.mods_dir, ec))
        out.push_back("the Mods folder " + path_text(sources.mods_dir) +
                      " is no folder (a scenario without a \"mods\" list runs every mod folder of it)");
    if (mods)
        for (const auto& mod : *mods) {
            fs::path library = library_of(mod, sources);
            if (fs::is_regular_file(library, ec))
                continue;
            // The first matching hint wins: an unreadable path outranks the fixture advice, which
            // would mislead there.
            std::string hint;
            if (auto why = unreadable(library); !why.empty())
                hint = " (it cannot be read: " + why + ")";
            else if (mod.fixture)
                hint = " (fixture libraries are built into <build>/fixtures)";
            else if (fs::is_regular_file(sources.fixtures_dir / utf8_path(mod.name) / sim::kModLibraryFile, ec))
                hint = " (for the fixture library of that name, add \"fixture\": \"" + mod.name + "\")";
            out.push_back("at " + mod.where + ": the library of mod \"" + mod.name +
                          "\" is missing: " + path_text(library) + hint);
        }
    return out;
}

std::vector<std::string> unknown_mod_refs(const Scenario& scenario, const LibrarySources& sources)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& [name, where] : scenario.unlisted_mod_refs)
        if (!fs::is_directory(sources.mods_dir / utf8_path(name), ec))
            out.push_back("at " + where + ": no mod named \"" + name +
                          "\": the scenario has no \"mods\" list, so its mods " +
                          "are the folders of the Mods folder " + path_text(sources.mods_dir) +
                          "; list the mods in \"mods\" (a fixture with \"fixture\")");
    return out;
}

std::vector<std::string> unreadable_mod_folders(const Scenario& scenario, const LibrarySources& sources)
{
    std::vector<std::string> out;
    if (scenario.mods || !unreadable(sources.mods_dir).empty())
        return out; // a listed scenario copies only its mods; an unreadable Mods folder is reported already
    const std::string why = " (a scenario without a \"mods\" list copies every folder of the Mods folder)";
    std::error_code ec;
    fs::directory_iterator it(sources.mods_dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        if (auto problem = unreadable(entry); !problem.empty()) {
            out.push_back("the Mods folder's entry " + path_text(entry) + " cannot be read: " + problem + why);
            continue;
        }
        // Kept apart from `ec`, which drives the loop: an error on one entry must not end the walk
        // or be reported as a failure of the whole folder.
        std::error_code entry_ec;
        if (!fs::is_directory(entry, entry_ec))
            continue;
        // A missing library or enabled.txt gives no message, since a mod folder may lack either.
        for (const fs::path& inside : {fs::path("dlls") / sim::kModLibraryFile, fs::path("enabled.txt")})
            if (auto problem = unreadable(entry / inside); !problem.empty())
                out.push_back(path_text(entry / inside) + " cannot be read: " + problem + why);
    }
    // A failed open or increment leaves the iterator at its end with `ec` set, so both kinds of
    // failure arrive here.
    if (ec)
        out.push_back("the Mods folder " + path_text(sources.mods_dir) + " cannot be read: " + ec.message() + why);
    return out;
}

void lay_out_mods(const std::optional<std::vector<ModSpec>>& mods, const LibrarySources& sources,
                  const ModsFolder& target)
{
    // An empty list is still a list: it places no mods, whereas an absent one copies every folder.
    if (mods) {
        for (const auto& mod : *mods)
            target.place(utf8_path(mod.name), library_of(mod, sources), mod.enabled);
        return;
    }
    std::error_code ec;
    fs::directory_iterator it(sources.mods_dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& source = it->path();
        std::error_code entry_ec;
        if (!fs::is_directory(source, entry_ec)) {
            if (entry_ec)
                fail("read", source, entry_ec);
            continue;
        }
        fs::path library = source / "dlls" / sim::kModLibraryFile;
        // The presence of enabled.txt alone enables a mod; its content is not read.
        bool enabled = fs::exists(source / "enabled.txt", entry_ec);
        if (fs::is_regular_file(library, entry_ec))
            target.place(source.filename(), library, enabled);
        else
            target.add_folder(source.filename(), enabled, fs::is_directory(source / "dlls", entry_ec));
    }
    // Folders placed before a failed increment stay in `target` when this throws.
    if (ec)
        fail("read the Mods folder", sources.mods_dir, ec);
}

} // namespace sim::scenario
