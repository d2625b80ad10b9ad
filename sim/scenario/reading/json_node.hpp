#pragma once
// A JSON value with its JSON path, whose accessors fail with a message naming
// that path and what was expected.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::scenario {

using json = nlohmann::json;

// A failure at a JSON path; the reader adds the file name.
struct PathError {
    std::string path;
    std::string message;
};

// A text from the file as a message shows it: a long one keeps its first and
// last characters and says how long it was.
inline std::string shortened(const std::string& text, std::size_t keep = 16)
{
    if (text.size() <= 2 * keep + 8)
        return text;
    auto boundary = [&](std::size_t i) { // back to the start of a UTF-8 sequence
        while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            --i;
        return i;
    };
    std::size_t head = boundary(keep);
    std::size_t tail = boundary(text.size() - keep);
    return text.substr(0, head) + "..." + text.substr(tail) + " (" + std::to_string(text.size()) + " characters)";
}

// A text from the file in quotes, its length after them when it is shortened.
inline std::string quote_text(const std::string& text, char quote = '"')
{
    std::string cut = shortened(text);
    if (cut == text)
        return quote + text + quote;
    auto paren = cut.rfind(" (");
    return quote + cut.substr(0, paren) + quote + cut.substr(paren);
}

// Names from the file as a message lists them: the first few, each shortened,
// then how many more there are.
inline std::string listed(const std::vector<std::string>& names, std::size_t shown = 8)
{
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < shown; ++i)
        out += (i == 0 ? "" : ", ") + shortened(names[i]);
    if (names.size() > shown)
        out += " and " + std::to_string(names.size() - shown) + " more";
    return out;
}

// A number as messages show it: the shortest form that reads back the same.
inline std::string number_text(double value)
{
    char buf[40];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return buf;
}

// Magnitudes from here up round to an infinite 32-bit float (FLT_MAX plus half its last place).
inline constexpr double kFloatOverflow = 3.4028235677973366e38;

class Node {
public:
    Node(const json& value, std::string path) : m_value(&value), m_path(std::move(path)) {}

    const json& value() const { return *m_value; }
    const std::string& path() const { return m_path; }
    std::string where() const { return m_path.empty() ? "/" : m_path; }

    [[noreturn]] void fail(const std::string& message) const { throw PathError{where(), message}; }

    bool is_null() const { return m_value->is_null(); }
    bool is_string() const { return m_value->is_string(); }
    bool is_array() const { return m_value->is_array(); }
    bool is_object() const { return m_value->is_object(); }
    bool is_number() const { return m_value->is_number(); }

    // Fails unless this is an object whose keys are all in `allowed`.
    void expect_keys(std::initializer_list<const char*> allowed) const
    {
        expect_object();
        for (const auto& [key, _] : m_value->items()) {
            bool known = false;
            for (const char* a : allowed)
                known = known || key == a;
            if (!known) {
                std::string list;
                for (const char* a : allowed)
                    list += std::string(list.empty() ? "" : ", ") + a;
                at(key).fail("unknown key " + quote_text(key) + "; expected one of: " + list);
            }
        }
    }

    bool has(const char* key) const { return m_value->is_object() && m_value->contains(key); }

    Node at(const std::string& key) const
    {
        expect_object();
        auto it = m_value->find(key);
        if (it == m_value->end())
            fail("missing key " + quote_text(key));
        return Node(*it, m_path + "/" + escape(shortened(key)));
    }

    Node at(std::size_t index) const { return Node((*m_value)[index], m_path + "/" + std::to_string(index)); }
    std::size_t size() const { return m_value->size(); }

    void expect_object() const
    {
        if (!m_value->is_object())
            fail(std::string("expected an object, got ") + kind());
    }
    void expect_array() const
    {
        if (!m_value->is_array())
            fail(std::string("expected an array, got ") + kind());
    }

    std::string str() const
    {
        if (!m_value->is_string())
            fail(std::string("expected a string, got ") + kind());
        return m_value->get<std::string>();
    }

    std::string nonempty_str() const
    {
        std::string s = str();
        if (s.empty())
            fail("expected a non-empty string");
        return s;
    }

    bool boolean() const
    {
        if (!m_value->is_boolean())
            fail(std::string("expected true or false, got ") + kind());
        return m_value->get<bool>();
    }

    double number() const
    {
        if (!m_value->is_number())
            fail(std::string("expected a number, got ") + kind());
        return m_value->get<double>();
    }

    // A number that feeds a 32-bit float: refused where that float would be infinite.
    float float32() const
    {
        double d = number();
        if (!(std::fabs(d) < kFloatOverflow))
            fail("the number " + number_text(d) + " overflows the 32-bit float it is for (largest 3.40282347e+38)");
        return static_cast<float>(d);
    }

    std::int64_t integer(std::int64_t lo = std::numeric_limits<std::int64_t>::min(),
                         std::int64_t hi = std::numeric_limits<std::int64_t>::max()) const
    {
        if (!m_value->is_number_integer())
            fail(std::string("expected an integer, got ") + kind());
        if (m_value->is_number_unsigned() && m_value->get<std::uint64_t>() > static_cast<std::uint64_t>(hi))
            fail("expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
        std::int64_t v = m_value->get<std::int64_t>();
        if (v < lo || v > hi)
            fail("expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                 std::to_string(v));
        return v;
    }

    std::uint64_t unsigned_integer() const
    {
        if (!m_value->is_number_integer() || (m_value->is_number_integer() && !m_value->is_number_unsigned()))
            fail(std::string("expected a non-negative integer, got ") + kind());
        return m_value->get<std::uint64_t>();
    }

    const char* kind() const
    {
        if (m_value->is_number_integer())
            return "an integer";
        if (m_value->is_number())
            return "a number";
        if (m_value->is_string())
            return "a string";
        if (m_value->is_boolean())
            return "a boolean";
        if (m_value->is_null())
            return "null";
        if (m_value->is_array())
            return "an array";
        return "an object";
    }

private:
    // JSON Pointer escaping of one key.
    static std::string escape(const std::string& key)
    {
        std::string out;
        for (char c : key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
        return out;
    }

    const json* m_value;
    std::string m_path;
};

} // namespace sim::scenario
