/*
 * Parses a folder path template and fills in its placeholders. walk is the single scanner behind
 * the three public functions: they pass it callbacks for literal text and for placeholders, and it
 * returns the first problem as a message. The check and the drive query ignore the literal text,
 * while expand_folder_path collects the pieces and throws std::invalid_argument if walk reports a
 * problem.
 */
#include "scenario/model/folder_path.hpp"

#include <stdexcept>

namespace sim::scenario {
namespace {
namespace fs = std::filesystem;

// Calls `text` for literal pieces and `token` for placeholders; returns the problem, or empty.
template <typename Text, typename Token>
std::string walk(const std::string& t, Text text, Token token)
{
    std::size_t i = 0;
    while (i < t.size()) {
        std::size_t open = t.find('{', i);
        std::size_t stray = t.find('}', i);
        // npos is the largest size_t, so with no '{' left a remaining '}' still compares lower and
        // is refused: "a}b" has stray 1 and open npos, and the message says character 2.
        if (stray < open)
            return "a '}' without its '{' at character " + std::to_string(stray + 1);
        text(t.substr(i, open == std::string::npos ? std::string::npos : open - i));
        if (open == std::string::npos)
            break;
        std::size_t close = t.find('}', open);
        if (close == std::string::npos)
            return "a '{' without its '}' at character " + std::to_string(open + 1);
        std::string name = t.substr(open, close - open + 1);
        bool known = false;
        for (const auto& p : kFolderPlaceholders)
            known = known || name == p.token;
        if (!known) {
            std::string list;
            for (const auto& p : kFolderPlaceholders)
                list += std::string(list.empty() ? "" : ", ") + p.token;
            // A name over 24 characters is cut to its first 20 plus "...}", which makes 24 again.
            return "unknown placeholder " + (name.size() > 24 ? name.substr(0, 20) + "...}" : name) +
                   "; expected one of: " + list;
        }
        token(name);
        i = close + 1;
    }
    return {};
}

fs::path::string_type native(const std::string& utf8)
{
    // Going through u8string makes the path decode the bytes as UTF-8; a plain std::string would
    // be taken in the narrow encoding, which on Windows need not be UTF-8.
    return fs::path(std::u8string(utf8.begin(), utf8.end())).native();
}
} // namespace

std::string folder_path_problem(const std::string& folder_template)
{
    return walk(
        folder_template, [](const std::string&) {}, [](const std::string&) {});
}

bool folder_path_uses_drive(const std::string& folder_template)
{
    bool uses = false;
    walk(
        folder_template, [](const std::string&) {},
        [&](const std::string& token) { uses = uses || token == "{drive}"; });
    return uses;
}

fs::path expand_folder_path(const std::string& folder_template, const fs::path& folder)
{
    fs::path::string_type out;
    std::string problem = walk(
        folder_template, [&](const std::string& text) { out += native(text); },
        [&](const std::string& token) {
            if (token == "{folder}")
                out += folder.native();
            else if (token == "{folder:/}")
                out += folder.generic_string<fs::path::value_type>();
            else if (token == "{sep}")
                out += fs::path::preferred_separator;
            else if (token == "{drive}")
                out += folder.root_name().native();
        });
    // Pieces before the problem are already in out by now; the throw discards them.
    if (!problem.empty())
        throw std::invalid_argument(problem);
    return fs::path(out);
}

} // namespace sim::scenario
