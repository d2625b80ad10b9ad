#pragma once
// The one line the stand-in writes when a mod faults or exits during a call:
// built in place, so that a signal handler or an exception filter can use it
// (nothing here allocates or locks). The write itself is the platform's.
#include <cstddef>
#include <cstdint>

namespace sim::os {

class FaultLine {
public:
    void text(const char* s)
    {
        while (s && *s && m_length < sizeof m_buffer - 1)
            m_buffer[m_length++] = *s++;
    }
    void hex(std::uintptr_t value)
    {
        char digits[2 + 2 * sizeof value];
        std::size_t n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value);
        text("0x");
        while (n > 0 && m_length < sizeof m_buffer - 1)
            m_buffer[m_length++] = digits[--n];
    }
    // Ends the line and writes it to standard error (os_linux.cpp, os_windows.cpp).
    void write_out();

private:
    char m_buffer[2048];
    std::size_t m_length = 0;
};

} // namespace sim::os
