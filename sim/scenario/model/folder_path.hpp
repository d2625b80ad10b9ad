#pragma once
// A mod record's folder path as a scenario writes it: a template whose
// placeholders stand for the folder the mod was laid out in.
#include <filesystem>
#include <string>

namespace sim::scenario {

// The placeholders and what each stands for, as the guide lists them.
struct FolderPlaceholder {
    const char* token;
    const char* meaning;
};
inline constexpr FolderPlaceholder kFolderPlaceholders[] = {
    {"{folder}", "the folder the mod was laid out in, with the platform's separators"},
    {"{folder:/}", "the same folder with forward slashes"},
    {"{sep}", "the platform's separator (\\ on Windows, / elsewhere)"},
    {"{drive}", "the folder's drive and its colon alone (e.g. Z:; empty where paths have no drive); "
                "the host's current folder is then the mod's folder while the scenario runs"},
};

// What is wrong with a template (an unknown or unclosed placeholder), or empty.
std::string folder_path_problem(const std::string& folder_template);
// True if the template uses {drive}.
bool folder_path_uses_drive(const std::string& folder_template);
// The template with every placeholder replaced for `folder` (absolute).
std::filesystem::path expand_folder_path(const std::string& folder_template, const std::filesystem::path& folder);

} // namespace sim::scenario
