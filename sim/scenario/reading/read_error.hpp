#pragma once
// What the reader refuses: the error an unusable scenario raises, and the
// limits the reader holds its input to. The reader's parts and its callers
// share it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sim::scenario {

// An unusable scenario. what() names the file, the place (line and column,
// or the JSON path) and what was expected.
// A NUL in it (from a name of the file) is kept as the escape \u0000: what()
// is a C string.
class ReadError : public std::runtime_error {
public:
    explicit ReadError(const std::string& message);
};

// Longest run the reader accepts, in frames.
constexpr std::size_t kMaxFrames = 10'000'000;
// Longest JSON path a message shows whole, in bytes; a longer one keeps its
// first and last parts.
constexpr std::size_t kMessagePathLimit = 256;
// Largest scenario file the reader accepts, in bytes.
constexpr std::size_t kMaxFileBytes = 64u << 20;
// A parameter block's size is a uint16: every block is smaller than this, in bytes.
constexpr std::int64_t kMaxParmsSize = 64 * 1024;
// Longest text the reader accepts, in UTF-16 code units (8 MiB).
constexpr std::size_t kMaxTextUnits = 4u << 20;
// Most code units all texts of one scenario may expand to (32 MiB): repeated
// pieces expand, and a small file can ask for gigabytes.
constexpr std::size_t kMaxScenarioTextUnits = 16u << 20;

} // namespace sim::scenario
