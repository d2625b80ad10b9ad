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

// A key of up to three letters as one number.
constexpr std::uint32_t key_code(std::string_view key)
{
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < key.size(); ++i)
        code |= static_cast<std::uint32_t>(static_cast<unsigned char>(key[i])) << (8 * i);
    return code;
}

// Stores one field (a key of up to three letters); false with what was expected in `problem`.
bool store(std::string_view key, std::string_view value, Line& out, std::string& problem)
{
    std::uint32_t bit = 0;
    std::uint64_t Line::*slot = nullptr;
    switch (key_code(key)) {
    case key_code("v"):
        if (!parse_decimal(value, out.enum_value)) {
            problem = "the field [v:] holds " + quoted(value) + "; expected a decimal integer";
            return false;
        }
        out.fields |= kV;
        return true;
    case key_code("n"):
        bit = kN, slot = &Line::n;
        break;
    case key_code("c"):
        bit = kC, slot = &Line::c;
        break;
    case key_code("or"):
        bit = kOr, slot = &Line::outer;
        break;
    case key_code("sps"):
        bit = kSps, slot = &Line::super;
        break;
    case key_code("f"):
        bit = kF;
        break;
    case key_code("o"):
        bit = kO, slot = &Line::offset;
        break;
    case key_code("owr"):
        bit = kOwr, slot = &Line::owner;
        break;
    case key_code("pc"):
        bit = kPc, slot = &Line::ref;
        break;
    case key_code("ss"):
        bit = kSs, slot = &Line::ref;
        break;
    case key_code("mc"):
        bit = kMc, slot = &Line::ref;
        break;
    case key_code("df"):
        bit = kDf, slot = &Line::ref;
        break;
    case key_code("ic"):
        bit = kIc, slot = &Line::ref;
        break;
    case key_code("em"):
        bit = kEm, slot = &Line::ref;
        break;
    case key_code("ai"):
        bit = kAi, slot = &Line::inner;
        break;
    case key_code("kp"):
        bit = kKp, slot = &Line::key;
        break;
    case key_code("vp"):
        bit = kVp, slot = &Line::value;
        break;
    case key_code("fm"):
        bit = kFm, slot = &Line::field_mask;
        break;
    case key_code("bm"):
        bit = kBm;
        break;
    default:
        return true; // a field this importer does not read
    }
    std::uint64_t v = 0;
    if (!parse_hex(value, v)) {
        problem = "the field [" + std::string(key) + ":] holds " + quoted(value) +
                  "; expected 1 to 16 hexadecimal digits";
        return false;
    }
    if (slot)
        out.*slot = v;
    out.fields |= bit;
    return true;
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
        if (std::string problem; !store(body.substr(0, colon), value, out, problem))
            return problem;
        rest = trim_right(rest.substr(0, open));
    }
    // A field opened and never closed: the line was cut. (Most paths hold no "[": one fast scan says so.)
    if (auto open = std::memchr(rest.data(), '[', rest.size()) ? rest.rfind(" [") : std::string_view::npos;
        open != std::string_view::npos) {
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
