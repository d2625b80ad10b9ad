#include "dump/dump_lines.hpp"

#include <cstring>

namespace sim::dump {
namespace {

// 0-15 for a hex digit, 16 otherwise.
struct HexTable {
    unsigned char v[256];
    constexpr HexTable() : v()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = 16;
        for (int i = 0; i < 10; ++i)
            v['0' + i] = static_cast<unsigned char>(i);
        for (int i = 0; i < 6; ++i) {
            v['A' + i] = static_cast<unsigned char>(10 + i);
            v['a' + i] = static_cast<unsigned char>(10 + i);
        }
    }
};
constexpr HexTable kHex;

bool parse_hex(std::string_view s, std::uint64_t& out)
{
    if (s.empty() || s.size() > 16)
        return false;
    std::uint64_t v = 0;
    for (char ch : s) {
        unsigned d = kHex.v[static_cast<unsigned char>(ch)];
        if (d > 15)
            return false;
        v = v << 4 | d;
    }
    out = v;
    return true;
}

bool parse_decimal(std::string_view s, std::int64_t& out)
{
    bool negative = !s.empty() && s[0] == '-';
    if (negative)
        s.remove_prefix(1);
    if (s.empty() || s.size() > 19)
        return false;
    std::int64_t v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + (ch - '0');
    }
    out = negative ? -v : v;
    return true;
}

std::string_view trim_right(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool is_key(std::string_view key)
{
    if (key.empty() || key.size() > 3)
        return false;
    for (char ch : key)
        if (ch < 'a' || ch > 'z')
            return false;
    return true;
}

std::string quoted(std::string_view s)
{
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    out.append(s.substr(0, kShown));
    if (s.size() > kShown)
        out.append("...");
    out += '"';
    return out;
}

// Stores one field; returns what was expected, or an empty string.
std::string store(std::string_view key, std::string_view value, Line& out)
{
    struct Known {
        const char* key;
        std::uint32_t bit;
        std::uint64_t Line::*slot;
    };
    static const Known known[] = {
        {"n", kN, &Line::n},
        {"c", kC, &Line::c},
        {"or", kOr, &Line::outer},
        {"sps", kSps, &Line::super},
        {"f", kF, nullptr},
        {"o", kO, &Line::offset},
        {"owr", kOwr, &Line::owner},
        {"pc", kPc, &Line::ref},
        {"ss", kSs, &Line::ref},
        {"mc", kMc, &Line::ref},
        {"df", kDf, &Line::ref},
        {"ic", kIc, &Line::ref},
        {"em", kEm, &Line::ref},
        {"ai", kAi, &Line::inner},
        {"kp", kKp, &Line::key},
        {"vp", kVp, &Line::value},
        {"fm", kFm, &Line::field_mask},
        {"bm", kBm, nullptr},
    };
    if (key == "v") {
        if (!parse_decimal(value, out.enum_value))
            return "the field [v:] holds " + quoted(value) + "; expected a decimal integer";
        out.fields |= kV;
        return {};
    }
    for (const auto& k : known) {
        if (key != k.key)
            continue;
        std::uint64_t v = 0;
        if (!parse_hex(value, v))
            return "the field [" + std::string(key) + ":] holds " + quoted(value) +
                   "; expected 1 to 16 hexadecimal digits";
        if (k.slot)
            out.*k.slot = v;
        out.fields |= k.bit;
        return {};
    }
    return {}; // a field this importer does not read
}

} // namespace

bool leading_address(std::string_view text, std::uint64_t& address)
{
    return text.size() >= 19 && text[0] == '[' && text[17] == ']' && parse_hex(text.substr(1, 16), address);
}

std::string parse_line(std::string_view text, Line& out, LineForm& form)
{
    out = Line{};
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (trim_right(text).empty()) {
        form = LineForm::Blank;
        return {};
    }
    form = LineForm::Entry;
    if (text[0] != '[') {
        // "DoubleProperty /Game/...": a type without a formatter, no fields.
        auto space = text.find(' ');
        std::string_view type = text.substr(0, space);
        if (space != std::string_view::npos && type.size() > 8 && type.substr(type.size() - 8) == "Property" &&
            text.size() > space + 1 && text.find('/') != std::string_view::npos &&
            text.find('[') == std::string_view::npos) {
            out.type = type;
            out.path = text.substr(space + 1);
            form = LineForm::Unformatted;
            return {};
        }
        return "expected a line of the object dump: \"[ADDRESS] Type /Path [n: ...] ...\" (16 hexadecimal digits in "
               "brackets first)";
    }
    if (text.size() < 19 || text[17] != ']' || text[18] != ' ')
        return "a truncated line or no dump line: expected \"[\", 16 hexadecimal digits, \"] \" at the start";
    if (!parse_hex(text.substr(1, 16), out.address))
        return "the address " + quoted(text.substr(1, 16)) + " is not 16 hexadecimal digits";
    std::string_view rest = trim_right(text.substr(19));
    while (!rest.empty() && rest.back() == ']') {
        auto open = rest.rfind('[');
        if (open == std::string_view::npos)
            break;
        std::string_view body = rest.substr(open + 1, rest.size() - open - 2);
        auto colon = body.find(':');
        if (colon == std::string_view::npos || !is_key(body.substr(0, colon)))
            break;
        std::string_view value = body.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (auto problem = store(body.substr(0, colon), value, out); !problem.empty())
            return problem;
        rest = trim_right(rest.substr(0, open));
    }
    // A field opened and never closed: the line was cut.
    if (auto open = rest.rfind(" ["); open != std::string_view::npos) {
        std::string_view after = rest.substr(open + 2);
        auto colon = after.find(':');
        if (colon != std::string_view::npos && is_key(after.substr(0, colon)) &&
            after.find(']') == std::string_view::npos)
            return "a truncated line: the field [" + std::string(after.substr(0, colon)) + ":] has no closing \"]\"";
    }
    if (out.has(kV)) {
        out.path = rest;
        if (rest.empty())
            return "an enum value without its name: expected \"[0000000000000000] Name [n: ...] [v: ...]\"";
        return {};
    }
    auto space = rest.find(' ');
    if (space == std::string_view::npos || space == 0 || space + 1 >= rest.size())
        return "expected a type and a full path after the address";
    out.type = rest.substr(0, space);
    out.path = rest.substr(space + 1);
    if (out.has(kO)) {
        if (!out.has(kN) || !out.has(kC) || !out.has(kOwr))
            return std::string("a truncated property line: expected the fields [o:] [n:] [c:] [owr:], ") + "found " +
                   (out.has(kN) ? "" : "no [n:] ") + (out.has(kC) ? "" : "no [c:] ") +
                   (out.has(kOwr) ? "" : "no [owr:]");
        return {};
    }
    if (!out.has(kN) || !out.has(kC) || !out.has(kOr))
        return std::string("a truncated object line: expected the fields [n:] [c:] [or:], found ") +
               (out.has(kN) ? "" : "no [n:] ") + (out.has(kC) ? "" : "no [c:] ") + (out.has(kOr) ? "" : "no [or:]");
    return {};
}

} // namespace sim::dump
