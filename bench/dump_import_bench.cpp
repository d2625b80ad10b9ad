// Import speed of the object dump reader on one core: megabytes per second
// and the peak resident memory, for a dump file (mloaf_dump_gen large 100).
//   mloaf_dump_import_bench DUMP [--only PREFIX ...]
#include <chrono>
#include <cstdio>
#include <string>

#include <sys/resource.h>

#include "dump/dump_import.hpp"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mloaf_dump_import_bench DUMP [--only PREFIX ...]\n");
        return 2;
    }
    sim::dump::Options options;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--only")
            options.only.push_back(argv[i + 1]);
    std::string world;
    auto start = std::chrono::steady_clock::now();
    sim::dump::Summary summary;
    try {
        summary = sim::dump::import_file(argv[1], options, world);
    } catch (const sim::dump::DumpError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    for (const auto& line : summary.text())
        std::printf("%s\n", line.c_str());
    std::printf("dump_import: %.1f MB in %.3f s: %.0f MB/s (%d passes); world %.1f MB; peak memory %.1f MB\n",
                static_cast<double>(summary.bytes) / 1e6, seconds, static_cast<double>(summary.bytes) / 1e6 / seconds,
                summary.passes, static_cast<double>(world.size()) / 1e6, static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
