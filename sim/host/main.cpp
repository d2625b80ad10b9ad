// ue4ss-sim: loads the native mods of a Mods folder as the host does and plays a session.
#include <cstdio>
#include <cstring>
#include <string>

#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/world.hpp"

namespace {
int usage(std::FILE* out)
{
    std::fputs("usage: ue4ss-sim run [--mods DIR]\n"
               "  Loads every enabled mod of DIR (default: the Mods folder beside the program's folder),\n"
               "  sends on_unreal_init and on_cpp_mods_loaded, plays 60 engine ticks of 1/60 s and\n"
               "  prints the host log.\n",
               out);
    return out == stdout ? 0 : 2;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0)
        return usage(argc < 2 ? stderr : stdout);
    if (std::strcmp(argv[1], "run") != 0)
        return usage(stderr);
    std::filesystem::path mods = sim::executable_dir().parent_path() / "Mods";
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mods") == 0 && i + 1 < argc)
            mods = argv[++i];
        else
            return usage(stderr);
    }
    auto& devices = RC::Output::DefaultTargets::get_default_devices_ref();
    devices.push_back(std::make_unique<sim::ConsoleDevice>());
    sim::ModLoader loader(mods);
    bool ok = loader.load_mods();
    loader.notify(sim::Notification::UnrealInit);
    loader.notify(sim::Notification::CppModsLoaded);
    for (int frame = 0; frame < 60; ++frame)
        sim::World::get().tick(1.0f / 60.0f);
    loader.shutdown();
    for (const auto& e : loader.errors())
        std::fprintf(stderr, "ue4ss-sim: %s\n", e.c_str());
    return ok && loader.errors().empty() ? 0 : 1;
}
