/*
 * Reads a nonce from the file an environment variable names, empties that file, and later writes
 * the nonce back to it with an exit status. take_from_environment has to come first, since it
 * fills the path and the two byte strings that write XORs together again. A failure on the way
 * leaves a message in m_error, and write then returns false without opening the file.
 */
#include "sim/verdict.hpp"

#include <fstream>
#include <random>

#include "os.hpp"

namespace sim {

VerdictChannel VerdictChannel::take_from_environment()
{
    VerdictChannel channel;
    auto file = os::take_environment(kVerdictVariable);
    if (!file)
        return channel;
    channel.m_file = std::filesystem::path(*file);
    // The inner block closes the reader before the same file is opened again to be emptied.
    std::string nonce;
    {
        std::ifstream in(channel.m_file, std::ios::binary);
        if (!in) {
            channel.m_error = "the verdict file " + *file + " (" + kVerdictVariable + ") cannot be read";
            return channel;
        }
        std::getline(in, nonce);
    }
    // getline drops the line feed only, so a file with CRLF line ends leaves a carriage return
    // that would count as part of the nonce.
    if (!nonce.empty() && nonce.back() == '\r')
        nonce.pop_back();
    if (nonce.size() < 16 || nonce.size() > 256 || nonce.find_first_of(" \t") != std::string::npos) {
        channel.m_error = "the verdict file " + *file + " (" + kVerdictVariable +
                          ") holds no nonce: 16 to 256 characters without spaces on its first line";
        return channel;
    }
    // Emptied at once: while the mods run, the nonce is on no disk.
    if (!std::ofstream(channel.m_file, std::ios::binary | std::ios::trunc)) {
        channel.m_error = "the verdict file " + *file + " (" + kVerdictVariable + ") cannot be written";
        return channel;
    }
    std::random_device random;
    for (char c : nonce) {
        auto key = static_cast<char>(random() & 0xFF);
        channel.m_mask.push_back(key);
        channel.m_masked.push_back(static_cast<char>(c ^ key));
    }
    return channel;
}

bool VerdictChannel::write(int status, const std::string& closing_lines)
{
    if (!open() || !m_error.empty())
        return false;
    std::string nonce;
    for (std::size_t i = 0; i < m_masked.size(); ++i)
        nonce.push_back(static_cast<char>(m_masked[i] ^ m_mask[i]));
    std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
    out << "ue4ss-sim verdict " << nonce << " exit " << status << "\n" << closing_lines;
    // Without the flush a failed write could first show when the stream is destroyed, after the
    // check below has passed.
    out.flush();
    if (!out) {
        m_error = "could not write the verdict file " + m_file.string();
        return false;
    }
    return true;
}

} // namespace sim
