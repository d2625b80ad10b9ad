/*
 * Decides whether received log entries satisfy the expected ones and renders the difference for a
 * report. Exact mode needs equal lists and is explained by a line diff; subsequence mode allows
 * other entries in between and is explained by the positions that greedy_match finds.
 */
#include "scenario/expectations/log_diff.hpp"

#include "scenario/expectations/value_text.hpp"

namespace sim::scenario {
namespace {
// Index of each expected line in `actual` when matched greedily, or npos from the first miss on.
std::vector<std::size_t> greedy_match(const Entries& expected, const Entries& actual)
{
    // Taking the earliest match leaves the most entries for the lines that follow, so this finds a
    // subsequence whenever one exists. Expected [A, B] in [A, C, B] gives [0, 2].
    std::vector<std::size_t> at;
    std::size_t j = 0;
    for (const auto& e : expected) {
        while (j < actual.size() && !(actual[j] == e))
            ++j;
        if (j == actual.size()) {
            // Every later line is marked too, even if it occurs somewhere: [A, X, B] in [A, B]
            // gives [0, npos, npos].
            at.resize(expected.size(), std::string::npos);
            return at;
        }
        at.push_back(j++);
    }
    return at;
}
} // namespace

bool log_matches(const Entries& expected, const Entries& actual, bool exact)
{
    if (exact)
        return expected == actual;
    auto at = greedy_match(expected, actual);
    // One miss fills the list to its end with npos, so the last element tells for all. An empty
    // expectation matches anything.
    return at.empty() || at.back() != std::string::npos;
}

std::string diff_exact(const Entries& expected, const Entries& actual)
{
    const std::size_t n = expected.size(), m = actual.size();
    std::string out = "--- expected\n+++ received\n";
    // Longest common subsequence table; logs of a scenario are small.
    std::vector<std::vector<std::uint32_t>> lcs(n + 1, std::vector<std::uint32_t>(m + 1, 0));
    // Filled from the end, so lcs[i][j] is the common length of the tails from `i` and `j`. The
    // extra zero row and column stand for empty tails.
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            out += "  " + show_entry(expected[i]) + "\n";
            ++i;
            // On a tie the expected line goes first. Expected [A, B] against [B, C] prints "- A",
            // "  B", "+ C". Testing j == m first keeps j + 1 inside the table.
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            out += "- " + show_entry(expected[i++]) + "\n";
        } else {
            out += "+ " + show_entry(actual[j++]) + "\n";
        }
    }
    return out;
}

std::string diff_subsequence(const Entries& expected, const Entries& actual)
{
    auto at = greedy_match(expected, actual);
    std::string out = "expected, in this order:\n";
    for (std::size_t i = 0; i < expected.size(); ++i)
        out += (at[i] == std::string::npos ? "  MISSING   " : "  found #" + std::to_string(at[i] + 1) + "  ") +
               show_entry(expected[i]) + "\n";
    out += "received:\n";
    for (std::size_t j = 0; j < actual.size(); ++j)
        out += "  #" + std::to_string(j + 1) + "  " + show_entry(actual[j]) + "\n";
    return out;
}

} // namespace sim::scenario
