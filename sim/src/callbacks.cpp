/*
 * Builds up the record of calls that the gate turned away, one text for each refusal.
 */
#include "sim/callbacks.hpp"

namespace sim {

void CallGate::refuse(const char* what)
{
    m_violations.push_back(std::string("refused a call into unloaded code: ") + what);
}

} // namespace sim
