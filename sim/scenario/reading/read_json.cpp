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
// readers disagree on which of the two counts, so neither does.
class DuplicateKeyCheck {
public:
    bool operator()(int, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            m_frames.push_back({event == json::parse_event_t::object_start, {}, 0, {}});
            break;
        case json::parse_event_t::key: {
            auto& frame = m_frames.back();
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second)
                throw PathError{path(), "the key " + quote_text(frame.key) + " appears twice in this object"};
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            m_frames.pop_back();
            [[fallthrough]];
        case json::parse_event_t::value:
            if (!m_frames.empty() && !m_frames.back().object)
                ++m_frames.back().index;
            break;
        }
        return true;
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
        document = json::parse(text.begin(), text.end(), DuplicateKeyCheck{});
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
