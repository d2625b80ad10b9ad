// "absent": log lines that must not be in the received log.
#include <algorithm>
#include <cstdio>

#include "scenario/expectations/run_context.hpp"
#include "scenario/expectations/value_text.hpp"

namespace sim::scenario {
namespace {

bool absent_matches(const AbsentLine& line, RC::StringViewType line_text, const CaptureDevice::Entry& entry)
{
    // Unless any level will do, the levels must be equal, and a line without a level matches only
    // an entry without one.
    if (!line.any_level && entry.level != line.level)
        return false;
    RC::StringViewType text = entry.text;
    // `line_feed` has three states: true demands the text plus one line feed, false demands the
    // bare text, and unset accepts both.
    if (line.line_feed)
        return *line.line_feed ? text.size() == line_text.size() + 1 && text.back() == STR('\n') &&
                                     text.substr(0, line_text.size()) == line_text
                               : text == line_text;
    // The feed is dropped only if the entry is one character longer, so a text that itself ends in
    // a line feed still matches an equal entry.
    if (!text.empty() && text.back() == STR('\n') && text.size() == line_text.size() + 1)
        text.remove_suffix(1);
    return text == line_text;
}

std::string show_absent(const AbsentLine& line, RC::StringViewType line_text)
{
    std::string shown = quote(line_text);
    if (line.line_feed)
        shown += *line.line_feed ? " with a line feed" : " without a line feed";
    if (!line.any_level)
        shown += line.level ? " level " + std::to_string(*line.level) : " (no level)";
    return shown;
}

std::string show_time(double seconds)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    return buf;
}

} // namespace

double RunContext::time_of_line(std::size_t index) const
{
    double t = 0;
    // Each pair gives the first log index of a stretch and its time, in rising order. With (0,
    // 0.0), (4, 3.5), (9, 7.0), index 6 yields 3.5.
    for (const auto& [first, seconds] : log_times) {
        if (first > index)
            break;
        t = seconds;
    }
    return t;
}

// `texts` runs parallel to expect.lines: texts[k] is the host's text of line k.
void check_absent(RunContext& run, const AbsentExpect& expect, const std::vector<StringType>& texts,
                  const std::string& context, std::size_t begin, std::size_t end)
{
    const auto& all = run.capture->entries();
    end = std::min(end, all.size());
    constexpr std::size_t kShown = 5;
    for (std::size_t k = 0; k < expect.lines.size(); ++k) {
        const AbsentLine& line = expect.lines[k];
        const StringType& text = texts[k];
        std::string found;
        std::size_t count = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (!absent_matches(line, text, all[i]))
                continue;
            // Counts every match but spells out the first five; eight matches end with "... 3
            // more". Line numbers are positions in the whole log, not in the span.
            if (++count <= kShown)
                found += "  line " + std::to_string(i + 1) + " of the log, at " + show_time(run.time_of_line(i)) +
                         ": " + show_entry(all[i]) + "\n";
        }
        if (count > kShown)
            found += "  ... " + std::to_string(count - kShown) + " more\n";
        run.add(context + "log line absent: " + show_absent(line, text), line.where, count == 0, [&] {
            return "must not appear, but was received " + std::to_string(count) +
                   (count == 1 ? " time:\n" : " times:\n") + found;
        });
    }
}

} // namespace sim::scenario
