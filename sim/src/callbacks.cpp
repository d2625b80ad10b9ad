#include "sim/callbacks.hpp"

#include "sim/loader.hpp"
#include "sim/utf16.hpp"

namespace sim {

void CallGate::refuse(const CallSite& site)
{
    std::string text = "refused a call into unloaded code: " + call_text(site.what, site.owner, site.hook, site.detail);
    const ModLoader* loader = ModLoader::active();
    RC::StringViewType mod = loader ? loader->mod_name_at(site.code) : RC::StringViewType();
    text += mod.empty() ? std::string(", of no mod's library") : ", of mod " + nul_escaped(mod);
    report(std::move(text));
}

void CallGate::report(std::string text)
{
    if (ModCall::active())
        text += " (" + ModCall::describe() + ")";
    m_violations.push_back(std::move(text));
}

} // namespace sim
