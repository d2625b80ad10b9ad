/*
 * Turns host strings, log entries and world values into single-line text for reports. quote does
 * the escaping that the other two build on, so line breaks and stray control characters in a value
 * can't break up the report's layout.
 */
#include "scenario/expectations/value_text.hpp"

#include <cstdio>

namespace sim::scenario {

std::string quote(RC::StringViewType text)
{
    std::string out = "\"";
    auto hex = [&](unsigned unit) {
        char buf[8];
        // The buffer fits a backslash, "u", four digits and the terminator, which is enough
        // because callers pass at most 0xFFFF.
        std::snprintf(buf, sizeof buf, "\\u%04X", unit);
        out += buf;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through the unsigned 16-bit type prevents sign extension, so the range tests below
        // see the plain code unit.
        unsigned c = static_cast<std::uint16_t>(text[i]);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F)
            hex(c); // NOLINT(bugprone-branch-clone): lone surrogates too, tested after the pairs
        else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() &&
                 static_cast<std::uint16_t>(text[i + 1]) >= 0xDC00 &&
                 static_cast<std::uint16_t>(text[i + 1]) <= 0xDFFF) {
            // Both halves of a pair must be converted together: D83D followed by DE00 is one
            // character. The extra increment skips the second half, which would otherwise be
            // escaped as a lone surrogate.
            out += to_display_utf8(text.substr(i, 2));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF)
            hex(c);
        else
            out += to_display_utf8(text.substr(i, 1));
    }
    return out + "\"";
}

std::string show_entry(const CaptureDevice::Entry& entry)
{
    // Tests whether a level is present, not its value, so level 0 is still printed.
    return quote(entry.text) + (entry.level ? " level " + std::to_string(*entry.level) : " (no level)");
}

std::string show_value(const Value& value, const PointerNamer& name_of)
{
    // Has one overload for each alternative. A type added to Value needs its own, or it may fail
    // to compile or convert to another overload.
    struct Visitor {
        const PointerNamer& name_of;
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(UObject* p) const { return name_of(p); }
        std::string operator()(const FName& n) const { return "name " + quote(n.ToString()); }
        std::string operator()(std::int32_t v) const { return std::to_string(v); }
        std::string operator()(std::int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const
        {
            char buf[48];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
            return buf;
        }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(std::uint8_t v) const { return std::to_string(v); }
        std::string operator()(const StringType& s) const { return quote(s); }
    };
    return std::visit(Visitor{name_of}, value);
}

} // namespace sim::scenario
