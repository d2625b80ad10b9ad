#pragma once
// The boundary of every entry that the host or another mod calls (the exports,
// the notifications, the hook callables and the engine-tick callbacks): no
// exception leaves the library through one of them. An exception that
// unwound into the engine's Blueprint VM or its tick would end the game.
#include <utility>

namespace MLoaf {

// For the exception being handled: logs one line, "<where> : Stopped by an
// exception: <what>", and stays silent when that log fails too. Never throws.
// Call it only from inside a catch handler.
void ReportContainedException(const char* where) noexcept;

// Runs body; an exception from it stops there, is reported for `where` and
// goes no further. What body changed before the exception stays changed.
template <typename Body>
void ContainExceptions(const char* where, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        ReportContainedException(where);
    }
}

} // namespace MLoaf
