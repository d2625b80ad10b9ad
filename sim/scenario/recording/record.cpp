/*
 * Turns received log lines into JSON and splices them into a scenario's text without reformatting
 * the rest. line_json encodes one entry. record_logs uses a Scanner to find the byte range of each
 * log expectation, collects Edits against the original text and applies them from the end
 * backwards. record_file wraps that with reading, a trial read of the result and a replacement
 * through a temporary file. The Scanner relies on text the reader has accepted, and its positions
 * are offsets into that one text, so they hold only while it stays unchanged.
 */
#include "scenario/recording/record.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "scenario/model/text.hpp"
#include "scenario/reading/json_node.hpp"
#include "scenario/reading/reader.hpp"
#include "sim/utf16.hpp"

namespace sim::scenario {
namespace {

bool high_surrogate(unsigned u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool low_surrogate(unsigned u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}
// The cast to 16 bits keeps a unit within 0 to 0xFFFF, so the range checks above and below are not
// upset by a signed or wider character type.
unsigned unit_at(RC::StringViewType text, std::size_t i)
{
    return static_cast<std::uint16_t>(text[i]);
}
// The length is tested before the second unit is read, so a high surrogate at the very end of a
// text counts as unpaired.
bool pair_at(RC::StringViewType text, std::size_t i)
{
    return high_surrogate(unit_at(text, i)) && i + 1 < text.size() && low_surrogate(unit_at(text, i + 1));
}
// Units written as numbers: unpaired surrogates, and 0xFF80 to 0xFFFF, the
// range of narrow bytes widened with sign extension.
bool number_unit(unsigned u)
{
    return (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFF80;
}

// dump() supplies the quotes and escapes, so the result can go into the file as it is. A line
// break inside a text comes out as an escape, not as a raw break, which record_logs relies on when
// it converts line ends.
std::string json_string(RC::StringViewType text)
{
    return json(to_display_utf8(text)).dump();
}

// The items of {"utf16": [...]} for a text: strings, and number units as numbers.
void add_items(RC::StringViewType text, std::vector<std::string>& items)
{
    // `plain` is where the text not yet written starts. For the units 'a', 'b', 0xD800, 'c' the
    // loop flushes "ab" at index 2, adds 55296 and moves `plain` to 3; the step after the loop
    // then adds "c".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (pair_at(text, i)) {
            // A whole pair stays in the plain text, since UTF-8 can carry it; a surrogate without
            // its partner falls to the next branch and becomes a number.
            i += 2;
        } else if (number_unit(unit_at(text, i))) {
            if (i > plain)
                items.push_back(json_string(text.substr(plain, i - plain)));
            items.push_back(std::to_string(unit_at(text, i)));
            plain = ++i;
        } else {
            ++i;
        }
    }
    // Nothing is left when the text is empty or ends in a number unit, so no empty string is
    // added.
    if (text.size() > plain)
        items.push_back(json_string(text.substr(plain)));
}

// A pair is skipped as one; otherwise its low half would be looked at alone on the next turn and
// taken for an unpaired surrogate.
bool needs_units(RC::StringViewType text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (pair_at(text, i))
            ++i;
        else if (number_unit(unit_at(text, i)))
            return true;
    }
    return false;
}

// A text this long or longer is written as {"utf16": [...]} with its
// repeated runs (of a piece up to kLongestPiece units, kShortestRun or more in
// all) as {"repeat", "count"}.
constexpr std::size_t kLongText = 256;
// Also the shortest remainder worth searching: with fewer units left than this, utf16_json no
// longer looks for runs.
constexpr std::size_t kShortestRun = 64;
// A piece of this length still needs two copies, 128 units in all, because utf16_json asks for a
// count of at least 2.
constexpr std::size_t kLongestPiece = 64;

std::string join(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Walks the text once and at each position takes the repetition that covers the most units. Text
// between runs goes through add_items, with `start` marking where the unwritten part begins.
// Because add_items judges each slice alone, a surrogate pair cut by the edge of a run is written
// as two numbers, and the sequence of units is still the same.
std::string utf16_json(RC::StringViewType text)
{
    std::vector<std::string> items;
    const std::size_t n = text.size();
    std::size_t start = 0;
    for (std::size_t i = 0; i < n;) {
        std::size_t best_piece = 0, best_count = 0;
        if (n >= kLongText && n - i >= kShortestRun) {
            // A longer piece must cover strictly more to win, so ties go to the shortest: 300
            // times 'a' is found as piece 1 with count 300, and piece 2 with count 150 covers the
            // same 300 units and is dropped.
            for (std::size_t piece = 1; piece <= kLongestPiece && piece * 2 <= n - i; ++piece) {
                auto first = text.substr(i, piece);
                std::size_t count = 1;
                while (i + (count + 1) * piece <= n && text.substr(i + count * piece, piece) == first)
                    ++count;
                if (count >= 2 && piece * count >= kShortestRun && piece * count > best_piece * best_count) {
                    best_piece = piece;
                    best_count = count;
                }
            }
        }
        // No run starts here, so the unit joins the plain stretch that began at `start`.
        if (!best_count) {
            ++i;
            continue;
        }
        add_items(text.substr(start, i - start), items);
        std::vector<std::string> piece;
        add_items(text.substr(i, best_piece), piece);
        // A piece that makes one item stands by itself, as in {"repeat": "ab", "count": 40}; one
        // that makes several, such as a string and a number, needs an array around them.
        items.push_back("{\"repeat\": " + (piece.size() == 1 ? piece[0] : "[" + join(piece) + "]") +
                        ", \"count\": " + std::to_string(best_count) + "}");
        i += best_piece * best_count;
        start = i;
    }
    add_items(text.substr(start), items);
    return "{\"utf16\": [" + join(items) + "]}";
}

// --- Places in a JSON text the reader accepted (valid JSON, no duplicate keys).

struct Scanner {
    // A view only: the text behind it must outlive the Scanner.
    std::string_view text;

    std::size_t ws(std::size_t i) const
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
            ++i;
        return i;
    }
    std::size_t string_end(std::size_t i) const // i at the opening quote
    {
        for (++i; i < text.size(); ++i) {
            if (text[i] == '\\')
                ++i;
            else if (text[i] == '"')
                return i + 1;
        }
        throw std::runtime_error("unterminated string");
    }
    // Returns the index just after the value that starts at `i` or after blanks there. Objects and
    // arrays are measured by bracket depth, with one counter for both kinds, which suffices
    // because valid JSON closes them in order. Numbers and literals run to the next delimiter or
    // the end of the text.
    std::size_t value_end(std::size_t i) const
    {
        i = ws(i);
        if (i >= text.size())
            throw std::runtime_error("a value is missing");
        if (text[i] == '"')
            return string_end(i);
        if (text[i] == '{' || text[i] == '[') {
            int depth = 0;
            for (; i < text.size(); ++i) {
                // Strings are jumped over whole so that brackets inside them do not count; the -1
                // leaves the loop's own ++i to step past the closing quote.
                if (text[i] == '"')
                    i = string_end(i) - 1;
                else if (text[i] == '{' || text[i] == '[')
                    ++depth;
                else if ((text[i] == '}' || text[i] == ']') && --depth == 0)
                    return i + 1;
            }
            throw std::runtime_error("unterminated object or array");
        }
        while (i < text.size() && text.find_first_of(",]} \t\r\n", i) != i)
            ++i;
        return i;
    }

    // `begin` and `end` are a half-open range around the value alone, without its key or the
    // blanks on either side.
    struct Item {
        std::string key; // objects only
        std::size_t begin, end;
    };
    struct Container {
        std::size_t open, close; // the brackets
        std::vector<Item> items;
    };
    // Lists the direct members of one object or array; nested values are stepped over by
    // value_end, not opened. For `[1, [2, 3]]` that gives two items, the second spanning `[2, 3]`.
    Container scan(std::size_t i) const // i at '{' or '['
    {
        Container c{i, 0, {}};
        bool object = text[i] == '{';
        i = ws(i + 1);
        if (text[i] == (object ? '}' : ']')) {
            c.close = i;
            return c;
        }
        for (;;) {
            Item item{};
            if (object) {
                std::size_t key_end = string_end(i);
                item.key = json::parse(text.substr(i, key_end - i)).get<std::string>();
                i = ws(ws(key_end) + 1); // past ':'
            }
            item.begin = i;
            item.end = value_end(i);
            c.items.push_back(item);
            i = ws(item.end);
            if (text[i] == ',') {
                i = ws(i + 1);
                continue;
            }
            c.close = i;
            return c;
        }
    }
    // The three bytes of a UTF-8 byte order mark are stepped over, not removed, so that offsets
    // still match the file's own text.
    std::size_t root() const
    {
        std::size_t i = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        return ws(i);
    }
    // Where the value at a JSON path begins; nullopt if the text holds none there.
    std::optional<std::size_t> find(const std::string& path) const
    {
        // Walks the path one token at a time. For "/expect/log" the first turn moves `at` to the
        // value of "expect" and the second to that of "log"; an empty path or "/" leaves it at the
        // root.
        std::size_t at = root();
        std::size_t from = 1;
        while (from <= path.size() && path.size() > 1) {
            std::size_t cut = path.find('/', from);
            std::string token = path.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
            // Undoes the path escapes, ~1 for a slash and ~0 for a tilde, in one pass. Moving `k`
            // past the replaced character keeps the result from being read again: "~01" becomes
            // "~1", not "/".
            for (std::size_t k = 0; (k = token.find('~', k)) != std::string::npos; ++k)
                token.replace(k, 2, token[k + 1] == '1' ? "/" : "~");
            if (text[at] != '{' && text[at] != '[')
                return std::nullopt;
            Container c = scan(at);
            const Item* found = nullptr;
            if (text[at] == '{') {
                for (const auto& item : c.items)
                    if (item.key == token)
                        found = &item;
            } else if (!token.empty() && token.find_first_not_of("0123456789") == std::string::npos) {
                std::size_t index = std::stoul(token);
                if (index < c.items.size())
                    found = &c.items[index];
            }
            if (!found)
                return std::nullopt;
            at = found->begin;
            if (cut == std::string::npos)
                break;
            from = cut + 1;
        }
        return at;
    }
    // The blanks that start the line holding `i`.
    std::string indent_at(std::size_t i) const
    {
        // If no line break comes before `i`, the line starts at offset 0. The blanks are copied as
        // they are, so tabs in the file stay tabs.
        std::size_t start = text.rfind('\n', i);
        start = start == std::string::npos ? 0 : start + 1;
        std::size_t end = start;
        while (end < text.size() && (text[end] == ' ' || text[end] == '\t'))
            ++end;
        return std::string(text.substr(start, end - start));
    }
};

// `lines` must be finished JSON values. Each goes on a line of its own two spaces past `indent`,
// and the closing bracket at `indent`; the opening bracket lands wherever the caller puts the
// result.
std::string array_json(const std::vector<std::string>& lines, const std::string& indent)
{
    if (lines.empty())
        return "[]";
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i)
        out += (i ? ",\n" : "\n") + indent + "  " + lines[i];
    return out + "\n" + indent + "]";
}

// With `begin` equal to `end` nothing is replaced and `text` is inserted there.
struct Edit {
    std::size_t begin, end; // replaced range
    std::string text;
};

} // namespace

// Falls back to an object when a bare string would lose something. "hello" with its line feed at
// level 1 becomes just "hello"; without the line feed and at level 2 it becomes {"text": "hello",
// "level": 2, "lineFeed": false}. An entry without a level gets "level": null, and a utf16 form
// goes under "text" even when level and line feed are the usual ones.
std::string line_json(const CaptureDevice::Entry& entry)
{
    RC::StringViewType text = entry.text;
    bool line_feed = !text.empty() && text.back() == STR('\n');
    if (line_feed)
        text.remove_suffix(1);
    bool utf16 = needs_units(text) || text.size() >= kLongText;
    std::string shown = utf16 ? utf16_json(text) : json_string(text);
    if (!utf16 && line_feed && entry.level == 1)
        return shown;
    std::string out = "{\"text\": " + shown;
    if (entry.level != 1)
        out += ", \"level\": " + (entry.level ? std::to_string(*entry.level) : std::string("null"));
    if (!line_feed)
        out += ", \"lineFeed\": false";
    return out + "}";
}

// The loop reads an unchanged `text` and only gathers edits, so offsets found for one log are
// still right for the next. A place that cannot be found throws before any text is returned; held
// expectations are counted and share a single note.
std::string record_logs(std::string_view text, const std::vector<ReceivedLog>& logs, std::vector<std::string>& notes)
{
    Scanner scan{text};
    std::vector<Edit> edits;
    std::size_t held = 0;
    auto count = [](const ReceivedLog& log) {
        return std::to_string(log.lines.size()) + (log.lines.size() == 1 ? " line" : " lines");
    };
    for (const auto& log : logs) {
        if (!log.in_file) {
            // A final log expectation, added first in "expect" (made if missing).
            std::size_t root = scan.root();
            if (text[root] != '{')
                throw std::runtime_error("the file holds no JSON object");
            auto expect = scan.find("/expect");
            std::string inner = scan.indent_at(root) + "  ";
            // An existing "expect" object gets "log" as its first member, with a comma only if
            // others follow. The indent is taken from the line of the first member so that the new
            // one lines up with it.
            if (expect && text[*expect] == '{') {
                auto c = scan.scan(*expect);
                std::string indent = c.items.empty() ? scan.indent_at(*expect) + "  "
                                                     : scan.indent_at(c.items[0].begin);
                std::string added = "\n" + indent + "\"log\": " + array_json(log.lines, indent);
                if (c.items.empty())
                    edits.push_back({c.close, c.close, added + "\n" + scan.indent_at(*expect)});
                else
                    edits.push_back({c.open + 1, c.open + 1, added + ","});
            } else {
                // Without such an object a whole "expect" goes right behind the root's last value,
                // so the blanks before the closing brace stay where they are.
                auto c = scan.scan(root);
                std::string added = "\"expect\": {\n" + inner + "  \"log\": " + array_json(log.lines, inner + "  ") +
                                    "\n" + inner + "}";
                if (c.items.empty())
                    edits.push_back({c.close, c.close, "\n" + inner + added + "\n"});
                else
                    edits.push_back({c.items.back().end, c.items.back().end, ",\n" + inner + added});
            }
            notes.push_back("/expect/log: added, " + count(log));
            continue;
        }
        if (log.held) {
            ++held;
            continue;
        }
        auto at = scan.find(log.where);
        if (!at)
            throw std::runtime_error("no log expectation at " + log.where);
        std::size_t begin = *at;
        if (text[begin] == '{') {
            // Here the array to replace is the value of "exact": `begin` moves to it, and the
            // braces and any other members around it stay.
            auto c = scan.scan(begin);
            const Scanner::Item* exact = nullptr;
            for (const auto& item : c.items)
                if (item.key == "exact")
                    exact = &item;
            if (!exact) {
                notes.push_back(log.where + ": left as written: a subsequence holds the lines you choose (" +
                                count(log) + " received)");
                continue;
            }
            begin = exact->begin;
        }
        std::size_t end = scan.value_end(begin);
        std::string lines = array_json(log.lines, scan.indent_at(begin));
        if (text.substr(begin, end - begin) == lines) {
            notes.push_back(log.where + ": unchanged, " + count(log));
            continue;
        }
        edits.push_back({begin, end, lines});
        notes.push_back(log.where + ": written, " + count(log));
    }
    if (held)
        notes.push_back(std::to_string(held) + (held == 1 ? " log expectation held: left as written"
                                                          : " log expectations held: left as written"));
    // With the last edit applied first, a change in length moves only text already dealt with, and
    // the offsets of the remaining edits stay right.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
    // Line breaks as the file writes them.
    const bool crlf = text.find("\r\n") != std::string_view::npos;
    std::string out(text);
    for (auto& e : edits) {
        // One CRLF anywhere in the file makes the new breaks CRLF. After the insertion the line
        // feed sits at `at` + 1, so += 2 lands behind it; a smaller step would find the same one
        // again.
        if (crlf)
            for (std::size_t at = 0; (at = e.text.find('\n', at)) != std::string::npos; at += 2)
                e.text.insert(at, 1, '\r');
        out.replace(e.begin, e.end - e.begin, e.text);
    }
    return out;
}

// Until the final rename `file` is only read, so an earlier failure leaves the old scenario in
// place. If the text comes out the same, nothing is written and `changed` stays false, but the
// notes are still returned.
RecordOutcome record_file(const std::filesystem::path& file, const std::vector<ReceivedLog>& logs)
{
    namespace fs = std::filesystem;
    const std::string name = path_text(file);
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(nul_escaped(name + ": cannot record the log: " + why));
    };
    std::string text;
    {
        // Binary mode keeps CRLF as it is on disk; text mode would drop the CR on Windows, and the
        // rest of the file could not be given back byte for byte.
        std::ifstream in(file, std::ios::binary);
        if (!in)
            fail("cannot open the file: " + std::generic_category().message(errno));
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
            fail("cannot read the file: " + std::generic_category().message(errno));
    }
    RecordOutcome outcome;
    std::string recorded;
    try {
        recorded = record_logs(text, logs, outcome.notes);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    if (recorded == text)
        return outcome;
    // A splice that broke the scenario has to show here, while the old file still exists.
    try {
        read_scenario(recorded, name);
    } catch (const ReadError& e) {
        fail(std::string("the recorded file would not read: ") + e.what());
    }
    // The temporary file sits beside the original, so the rename stays within one folder.
    fs::path temp = file;
    temp += ".recording";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(recorded.data(), static_cast<std::streamsize>(recorded.size()));
        // Closing pushes out buffered data, so a write that fails at the last moment still shows
        // in the stream state tested next.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(temp, ec);
            fail("cannot write " + path_text(temp) + ": " + std::generic_category().message(errno));
        }
    }
    std::error_code ec;
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        fail("cannot replace the file: " + ec.message());
    }
    outcome.changed = true;
    return outcome;
}

} // namespace sim::scenario
