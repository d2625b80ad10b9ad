/*
 * Turns a function name and a caller's address into one message that names the mod holding that
 * address, prints it to stderr and hands it to the world.
 */
#include "sim/not_modelled.hpp"

#include <cstdio>
#include <string>

#include "sim/loader.hpp"
#include "sim/utf16.hpp"
#include "sim/world.hpp"

namespace sim {

void not_modelled(const char* function, const void* caller)
{
    RC::StringType mod;
    if (const ModLoader* loader = ModLoader::active())
        mod = loader->mod_at(caller);
    std::string text = std::string("not modelled by the stand-in: ") + function + ", called by " +
                       (mod.empty() ? std::string("code of no loaded mod") : "mod " + nul_escaped(mod));
    // Printed before the last call, which moves the text away.
    std::fprintf(stderr, "ue4ss-sim: %s\n", text.c_str());
    std::fflush(stderr);
    World::get().report_not_modelled(std::move(text));
}

} // namespace sim
