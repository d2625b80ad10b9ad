/*
 * Turns scenario results into the text a user reads: print_result writes one scenario with the
 * details of its failed checks, and print_summary the totals over all of them. Text holding names
 * or log lines goes through put, which keeps a NUL from reaching the output raw.
 */
#include "scenario/expectations/report.hpp"

#include <string>

#include "sim/utf16.hpp"

namespace sim::scenario {
namespace {
// Puts the prefix before each line and ends each with a newline, also a last one that had none:
// "a\nb" becomes two full lines. A final newline adds no empty line, and empty text gives nothing.
std::string indent(const std::string& text, const char* prefix)
{
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        out += prefix + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}
// Writes the whole text: a NUL in it (from a name or a log line) as an escape.
void put(const std::string& text, std::FILE* out)
{
    const std::string shown = nul_escaped(text);
    std::fwrite(shown.data(), 1, shown.size(), out);
}
} // namespace

void print_result(std::FILE* out, const ScenarioResult& result)
{
    // A skipped scenario gets only this line with its reason; its checks are not looked at.
    if (!result.skipped.empty()) {
        put("SKIP " + result.name + " (" + result.file + "): " + result.skipped + "\n", out);
        std::fflush(out);
        return;
    }
    std::string head = (result.ok() ? "PASS " : "FAIL ") + result.name + " (" + result.file + "): ";
    if (result.ok())
        head += std::to_string(result.checks.size()) + " expectations held\n";
    else
        head += std::to_string(result.failed()) + " of " + std::to_string(result.checks.size()) +
                " expectations failed\n";
    put(head, out);
    for (const auto& c : result.checks) {
        if (c.passed)
            continue;
        std::string text = "  FAILED: " + c.what + "\n    in " + result.file + " at " + c.where + "\n" +
                           indent(c.detail, "    ");
        put(text, out);
    }
    // Flushed per scenario, so the report so far is not lost in the buffer if a later one ends the
    // process.
    std::fflush(out);
}

std::string summary_text(const std::vector<ScenarioResult>& results)
{
    std::size_t ok = 0, skipped = 0, passed = 0, failed = 0;
    for (const auto& r : results) {
        ok += r.passed_all() ? 1 : 0;
        skipped += r.skipped.empty() ? 0 : 1;
        passed += r.passed();
        failed += r.failed();
    }
    // Failed scenarios are what remains: of 10 results with 7 passed and 1 skipped, 2 failed. A
    // skipped result must not count in passed_all(), or it would be subtracted twice.
    std::string text = "scenarios: " + std::to_string(ok) + " passed, " +
                       std::to_string(results.size() - ok - skipped) + " failed" +
                       (skipped ? ", " + std::to_string(skipped) + " skipped" : std::string()) +
                       "\nexpectations: " + std::to_string(passed) + " passed, " + std::to_string(failed) + " failed\n";
    return text;
}

void print_summary(std::FILE* out, const std::vector<ScenarioResult>& results)
{
    std::fputs(summary_text(results).c_str(), out);
    std::fflush(out);
}

} // namespace sim::scenario
