#include "dump/terminal.hpp"

#include <cstdio>
#include <io.h>

namespace sim::dump {

bool stderr_is_terminal()
{
    return _isatty(_fileno(stderr)) != 0;
}

} // namespace sim::dump
