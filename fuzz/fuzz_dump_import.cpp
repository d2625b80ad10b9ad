// The object dump importer on any bytes: a world or a DumpError, nothing else
// (no crash, no hang, no unbounded growth); with and without --only and --strict.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dump/dump_import.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 3; ++mode) {
        sim::dump::Options options;
        if (mode == 1)
            options.only.push_back("/Game/A");
        options.strict = mode == 2;
        std::string world;
        try {
            sim::dump::import_text(text, "fuzz.txt", options, world);
        } catch (const sim::dump::DumpError&) {
        }
    }
    return 0;
}
