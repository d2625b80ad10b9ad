#include "sim/callbacks.hpp"

namespace sim {

void CallGate::refuse(const char* what)
{
    report(std::string("refused a call into unloaded code: ") + what);
}

int& CallGate::depth()
{
    thread_local int running = 0;
    return running;
}

} // namespace sim
