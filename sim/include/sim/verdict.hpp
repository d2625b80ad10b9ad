#pragma once
// The run's verdict on a channel of the stand-in's own, which the mods it
// loads cannot write: the test runner makes a file holding a random nonce and
// names it in the environment variable UE4SS_SIM_VERDICT; the program takes
// the variable out of its environment and the nonce out of the file before
// any mod loads, and at the end writes into the file the nonce, its exit
// status and its closing lines. A verdict without the nonce, or none, is no
// pass. The mods share the process: one written to look for the nonce in the
// program's memory could find it; the channel stops a mod that prints the
// closing lines, writes the file or ends the process, not one written to
// attack the harness.
#include <filesystem>
#include <string>

#include <Common.hpp>

namespace sim {

inline constexpr const char* kVerdictVariable = "UE4SS_SIM_VERDICT";

class RC_UE4SS_API VerdictChannel {
public:
    // Takes the channel from the environment (the variable is removed) and
    // its nonce from the file, which is emptied. No variable: no channel.
    static VerdictChannel take_from_environment();

    bool open() const { return !m_file.empty(); }
    // Why the channel named in the environment cannot be used; empty if it can.
    const std::string& error() const { return m_error; }
    // "ue4ss-sim verdict <nonce> exit <status>", then the closing lines (each
    // ending in a line feed), as the whole file. False, with error(), when
    // it cannot be written.
    bool write(int status, const std::string& closing_lines);

private:
    std::filesystem::path m_file;
    std::string m_masked; // the nonce, each byte xor'ed with m_mask's
    std::string m_mask;
    std::string m_error;
};

} // namespace sim
