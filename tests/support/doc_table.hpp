#pragma once
// The project's documents as the doc tests read them: a file's text, and the
// rows of a Markdown table.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mloaf_test {

using Row = std::vector<std::string>;

// The whole text of a file (a failed expectation when it cannot be read).
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A table cell without its surrounding spaces and backticks.
inline std::string TrimCell(std::string cell)
{
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '`'))
        cell.erase(cell.begin());
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '`'))
        cell.pop_back();
    return cell;
}

// The rows of the first table after the first line that starts with `start`
// (a heading, a list item), without its header and separator rows; the table
// may be indented, the cells are trimmed of spaces and backticks.
inline std::vector<Row> TableAfter(const std::string& doc, const std::string& start)
{
    std::istringstream lines(doc);
    std::string line;
    bool after = false, in_table = false;
    std::vector<Row> rows;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!after) {
            after = line.rfind(start, 0) == 0;
            continue;
        }
        const auto bar = line.find_first_not_of(' ');
        if (bar == std::string::npos || line[bar] != '|') {
            if (in_table)
                break;
            continue;
        }
        in_table = true;
        Row row;
        std::string cell;
        std::istringstream cells(line.substr(bar + 1));
        while (std::getline(cells, cell, '|'))
            row.push_back(TrimCell(cell));
        rows.push_back(row);
    }
    EXPECT_TRUE(after) << "no line starting " << start;
    EXPECT_GE(rows.size(), 2u) << "no table after " << start;
    if (rows.size() >= 2)
        rows.erase(rows.begin(), rows.begin() + 2);
    return rows;
}

} // namespace mloaf_test
