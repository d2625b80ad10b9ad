#pragma once
// One line of an object dump taken apart: "[ADDRESS] Type FullPath" and the
// bracket fields after it, taken off from the right (a few paths hold spaces).
#include <cstdint>
#include <string>
#include <string_view>

namespace sim::dump {

// The bracket fields the importer reads, one bit each.
enum Field : std::uint32_t {
    kN = 1u << 0,   // name index
    kC = 1u << 1,   // class (of an object; of a property: its field class)
    kOr = 1u << 2,  // outer
    kSps = 1u << 3, // super struct
    kF = 1u << 4,   // native function
    kO = 1u << 5,   // offset
    kOwr = 1u << 6, // owner
    kPc = 1u << 7,  // property class
    kSs = 1u << 8,  // struct
    kMc = 1u << 9,  // meta class
    kDf = 1u << 10, // delegate function
    kAi = 1u << 11, // array inner
    kEm = 1u << 12, // enum
    kKp = 1u << 13, // key property
    kVp = 1u << 14, // value property
    kFm = 1u << 15, // field mask
    kBm = 1u << 16, // byte mask
    kIc = 1u << 17, // interface class
    kV = 1u << 18,  // enum value
};

struct Line {
    std::uint64_t address = 0;
    std::string_view type; // "Class", "IntProperty", "BP_Lantern_C", ...; empty on an enum value
    std::string_view path; // the full path; an enum value's name
    std::uint32_t fields = 0;
    std::uint64_t n = 0, c = 0, outer = 0, super = 0, offset = 0, owner = 0, ref = 0, inner = 0, key = 0, value = 0,
                  field_mask = 0xFF;
    std::int64_t enum_value = 0;
    bool has(std::uint32_t f) const { return (fields & f) != 0; }
};

// How a line reads.
enum class LineForm {
    Blank,
    Entry,      // an object, a property or an enum value
    Unformatted // "Type FullPath" alone: a type the dumper has no formatter for
};

// Takes a line apart (without its line feed). Returns an empty string and the
// form, or what was expected (for the error message).
std::string parse_line(std::string_view text, Line& out, LineForm& form);
// The address at the start of a line, or false if it has none (fast path for later passes).
bool leading_address(std::string_view text, std::uint64_t& address);

} // namespace sim::dump
