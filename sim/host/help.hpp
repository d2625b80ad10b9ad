#pragma once
// The host program's --help text.

namespace ue4ss_sim {

const char* help_text();

} // namespace ue4ss_sim
