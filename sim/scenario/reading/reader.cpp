#include "scenario/reading/reader.hpp"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "scenario/model/text.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Reads a scenario's parts in the order their references need.
class Reader {
public:
    explicit Reader(Scenario& out) : m_st(out) {}

    void read(const Node& root)
    {
        root.expect_keys({"$schema", "name", "description", "targets", "mods", "expectNotLoaded", "notifications",
                          "clock", "structs", "classes", "tables", "objects", "timeline", "expect"});
        if (root.has("name"))
            m_st.out.name = root.at("name").str();
        if (root.has("description"))
            m_st.out.description = root.at("description").str();
        if (root.has("targets"))
            read_targets(root.at("targets"), m_st);
        if (root.has("mods"))
            read_mods(root.at("mods"), m_st);
        if (root.has("expectNotLoaded")) {
            Node list = root.at("expectNotLoaded");
            list.expect_array();
            std::vector<std::string> names;
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string name = m_st.symbols.mod_ref(list.at(i));
                if (std::find(names.begin(), names.end(), name) != names.end())
                    list.at(i).fail("mod \"" + name + "\" is listed twice");
                names.push_back(std::move(name));
            }
            m_st.out.expect_not_loaded = std::move(names);
        }
        if (root.has("notifications")) {
            Node list = root.at("notifications");
            list.expect_array();
            m_st.out.notifications.clear();
            for (std::size_t i = 0; i < list.size(); ++i)
                m_st.out.notifications.push_back(parse_notification(list.at(i)));
        }
        m_st.clock.read(root.has("clock") ? std::optional<Node>(root.at("clock")) : std::nullopt, m_st.out.deltas);
        for_each(root, "structs", [&](const Node& n) { read_struct(n, m_st); });
        for_each(root, "classes", [&](const Node& n) { read_class(n, m_st); });
        // Declarations first, so that values anywhere may refer to any object.
        for_each(root, "tables", [&](const Node& n) { declare(n, "table", m_st); });
        for_each(root, "objects", [&](const Node& n) { declare(n, "object", m_st); });
        for_each(root, "tables", [&](const Node& n) { read_table(n, m_st); });
        for_each(root, "objects", [&](const Node& n) { read_object(n, m_st); });
        for_each(root, "timeline", [&](const Node& n) { read_event(n, m_st); });
        if (root.has("expect"))
            m_st.out.expect = read_expectations(root.at("expect"), m_st, nullptr);
        finish_timeline(m_st);
    }

private:
    template <typename Fn>
    void for_each(const Node& root, const char* key, Fn fn)
    {
        if (!root.has(key))
            return;
        Node list = root.at(key);
        list.expect_array();
        for (std::size_t i = 0; i < list.size(); ++i)
            fn(list.at(i));
    }

    ReadState m_st;
};

} // namespace

Scenario read_scenario(std::string_view text, const std::string& label)
{
    json document = parse_document(text, label);
    Scenario scenario;
    scenario.file = label;
    try {
        TextBudget budget;
        Reader(scenario).read(Node(document, ""));
    } catch (const PathError& e) {
        throw ReadError(label + ": at " + place(e.path) + ": " + e.message);
    }
    if (scenario.name.empty())
        scenario.name = path_text(utf8_path(label).stem());
    return scenario;
}

Scenario read_scenario_file(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    const std::string name = path_text(file);
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (ec)
        throw ReadError(name + ": cannot read the file: " + ec.message());
    if (fs::is_directory(status))
        throw ReadError(name + ": a folder, not a scenario file");
    if (!fs::is_regular_file(status))
        throw ReadError(name + ": not a regular file (" + file_kind(status) + "); scenario files are regular files");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadError(name + ": cannot open the file: " + std::generic_category().message(errno));
    std::string text;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxFileBytes)
            throw ReadError(name + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                            " MiB; not a scenario file");
    }
    if (in.bad())
        throw ReadError(name + ": cannot read the file: " + std::generic_category().message(errno));
    return read_scenario(text, name);
}

std::string file_kind(std::filesystem::file_status status)
{
    namespace fs = std::filesystem;
    switch (status.type()) {
    case fs::file_type::regular:
        return "a file";
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    case fs::file_type::fifo:
        return "a pipe";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::symlink:
        return "a link";
    case fs::file_type::not_found:
        return "nothing";
    default:
        return "an entry of unknown type";
    }
}

} // namespace sim::scenario
