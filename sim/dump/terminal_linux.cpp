#include "dump/terminal.hpp"

#include <unistd.h>

namespace sim::dump {

bool stderr_is_terminal()
{
    return isatty(STDERR_FILENO) != 0;
}

} // namespace sim::dump
