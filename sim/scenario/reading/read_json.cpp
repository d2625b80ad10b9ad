// The reader's JSON input: a file's text as a JSON document, every way it can
// be unusable mapped to a message naming the place.
#include <cstring>
#include <set>

#include "scenario/reading/read_error.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Line and column (1-based) of a byte offset.
std::pair<std::size_t, std::size_t> line_column(std::string_view text, std::size_t offset)
{
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// A file in another encoding than UTF-8, by its byte order mark or by the
// zero bytes that UTF-16 and UTF-32 give the ASCII characters JSON starts with.
std::string other_encoding(std::string_view text)
{
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; };
    auto starts = [&](std::string_view bom) { return text.substr(0, bom.size()) == bom; };
    using namespace std::string_view_literals;
    if (starts("\xFF\xFE\x00\x00"sv))
        return "a UTF-32 file (little-endian, with a byte order mark)";
    if (starts("\x00\x00\xFE\xFF"sv))
        return "a UTF-32 file (big-endian, with a byte order mark)";
    if (starts("\xFF\xFE"sv))
        return "a UTF-16 file (little-endian, with a byte order mark)";
    if (starts("\xFE\xFF"sv))
        return "a UTF-16 file (big-endian, with a byte order mark)";
    if (text.size() >= 4 && at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) != 0)
        return "a UTF-32 file (big-endian)";
    if (text.size() >= 4 && at(0) != 0 && at(1) == 0 && at(2) == 0 && at(3) == 0)
        return "a UTF-32 file (little-endian)";
    if (text.size() >= 2 && at(0) == 0 && at(1) != 0)
        return "a UTF-16 file (big-endian)";
    if (text.size() >= 2 && at(0) != 0 && at(1) == 0)
        return "a UTF-16 file (little-endian)";
    return {};
}

// nlohmann's message without its prefix, with the input it quotes shortened.
std::string json_message(const std::string& what, const char* after)
{
    auto cut = what.find(after);
    std::string text = cut == std::string::npos ? what : what.substr(cut + std::strlen(after));
    auto open = text.find('\'');
    auto close = text.rfind('\'');
    if (open != std::string::npos && close > open)
        text = text.substr(0, open) + quote_text(text.substr(open + 1, close - open - 1), '\'') +
               text.substr(close + 1);
    return text;
}

// Builds the document, refusing a key that an object already holds: JSON
// readers disagree on which of the two counts, so neither does. The events of
// the parse go to nlohmann's own document builder through this one (a parse
// callback would do, but nlohmann's callback parser looks through the
// enclosing array at each element's end: quadratic in a long array, such as a
// world file of thousands of classes).
class DuplicateKeyCheck {
    using Builder = nlohmann::detail::json_sax_dom_parser<json>;

public:
    explicit DuplicateKeyCheck(json& document) : m_builder(document) {}

    bool null() { return done(m_builder.null()); }
    bool boolean(bool value) { return done(m_builder.boolean(value)); }
    bool number_integer(json::number_integer_t value) { return done(m_builder.number_integer(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return done(m_builder.number_unsigned(value)); }
    bool number_float(json::number_float_t value, const json::string_t& text)
    {
        return done(m_builder.number_float(value, text));
    }
    bool string(json::string_t& value) { return done(m_builder.string(value)); }
    bool binary(json::binary_t& value) { return done(m_builder.binary(value)); }
    bool start_object(std::size_t elements)
    {
        m_frames.push_back({true, {}, 0, {}});
        return m_builder.start_object(elements);
    }
    bool key(json::string_t& key)
    {
        auto& frame = m_frames.back();
        frame.key = key;
        if (!frame.keys.insert(frame.key).second)
            throw PathError{path(), "the key " + quote_text(frame.key) + " appears twice in this object"};
        return m_builder.key(key);
    }
    bool end_object()
    {
        m_frames.pop_back();
        return done(m_builder.end_object());
    }
    bool start_array(std::size_t elements)
    {
        m_frames.push_back({false, {}, 0, {}});
        return m_builder.start_array(elements);
    }
    bool end_array()
    {
        m_frames.pop_back();
        return done(m_builder.end_array());
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error)
    {
        return m_builder.parse_error(position, token, error);
    }

private:
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::size_t index;
        std::string key;
    };
    std::string path() const
    {
        std::string out;
        for (const auto& f : m_frames)
            out += "/" + (f.object ? escape(shortened(f.key)) : std::to_string(f.index));
        return out;
    }
    static std::string escape(const std::string& key)
    {
        std::string out;
        for (char c : key)
            out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
        return out;
    }
    // A value ended: in an array, the next one has the next index.
    bool done(bool go_on)
    {
        if (!m_frames.empty() && !m_frames.back().object)
            ++m_frames.back().index;
        return go_on;
    }
    Builder m_builder;
    std::vector<Frame> m_frames;
};

} // namespace

std::string place(const std::string& path)
{
    if (path.size() <= kMessagePathLimit)
        return path;
    const std::size_t keep = kMessagePathLimit / 2 - 8;
    std::size_t head = path.rfind('/', keep); // whole segments only
    std::size_t tail = path.find('/', path.size() - keep);
    if (head == std::string::npos || head == 0)
        head = keep;
    if (tail == std::string::npos)
        tail = path.size() - keep;
    return path.substr(0, head) + "/..." + path.substr(tail);
}

json parse_document(std::string_view text, const std::string& label)
{
    if (auto encoding = other_encoding(text); !encoding.empty())
        throw ReadError(label + ": " + encoding + "; scenario files are UTF-8");
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        auto [line, column] = line_column(text, nul);
        throw ReadError(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": a NUL byte; scenario files are UTF-8 text, which holds none");
    }
    json document;
    try {
        DuplicateKeyCheck builder(document);
        json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const PathError& e) {
        throw ReadError(label + ": at " + place(e.path) + ": " + e.message);
    } catch (const json::parse_error& e) {
        // nlohmann reports "[json.exception.parse_error.101] parse error at line L, column C: <what>".
        auto [line, column] = line_column(text, e.byte > 0 ? e.byte - 1 : 0);
        throw ReadError(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": not valid JSON: " + json_message(e.what(), ": "));
    } catch (const json::exception& e) {
        // E.g. "[json.exception.out_of_range.406] number overflow parsing '1e400'".
        throw ReadError(label + ": not valid JSON: " + json_message(e.what(), "] "));
    }
    return document;
}

} // namespace sim::scenario
