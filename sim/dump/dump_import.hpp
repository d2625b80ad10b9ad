#pragma once
// The host's object dump (UE4SS_ObjectDump.txt) read into the world part of a
// scenario: classes with their super classes, functions and parameters,
// properties, structs, enums and objects, written as JSON that a scenario
// names in "world". The reader streams: it keeps what it imports, never the
// file. Standard library only: the scenario stages read its output.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim::dump {

// A dump that cannot be imported: the message names the file, the line and what was expected.
class DumpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Progress {
    std::uint64_t lines = 0;
    std::uint64_t bytes = 0;       // read in this pass
    std::uint64_t total_bytes = 0; // of the file; 0 when unknown
    std::uint64_t kept = 0;        // entries kept so far
    int pass = 1;
};

struct Options {
    // Keep what lies under these paths (and what it needs); empty: everything.
    std::vector<std::string> only;
    // Any reference to an address no line defines is an error.
    bool strict = false;
    // Called now and then while reading (every few MiB).
    std::function<void(const Progress&)> progress;
};

// What an import found, kept and left out; each count by kind.
struct Summary {
    std::uint64_t lines = 0; // of the file
    std::uint64_t bytes = 0; // of the file
    int passes = 0;          // reads of the file (--only may need several)
    std::uint64_t classes = 0, functions = 0, structs = 0, enums = 0, objects = 0, members = 0;
    std::map<std::string, std::uint64_t> not_modelled; // members kept as "not modelled", by dump type
    std::map<std::string, std::uint64_t> dropped;      // left out, by reason
    std::map<std::string, std::uint64_t> skipped;      // lines not imported, by reason
    // The summary as lines of text, for a terminal.
    std::vector<std::string> text() const;
};

// Imports the dump in `file` (a regular file: --only reads it more than
// once) into `world_json`. Throws DumpError for input that is no dump or is damaged.
Summary import_file(const std::filesystem::path& file, const Options& options, std::string& world_json);
// The same from text in memory; `label` names it in messages.
Summary import_text(std::string_view text, const std::string& label, const Options& options, std::string& world_json);

} // namespace sim::dump
