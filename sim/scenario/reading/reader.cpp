/*
 * Turns scenario JSON, from text or from a file, into a Scenario, pulling in the world files it
 * names. read_scenario_file loads the text and hands it to read_scenario, which parses it and runs
 * one Reader over the root node. Reader fills a shared ReadState section by section, so a section
 * may use what earlier ones stored there. World files are loaded first and their items read ahead
 * of the scenario's own, with overridden items merged on the way. A PathError carries a place
 * inside a document; it is caught where that document's label is known and rethrown as a ReadError
 * naming both.
 */
#include "scenario/reading/reader.hpp"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <map>
#include <system_error>

#include "scenario/model/text.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Declared ahead because Reader calls it, while the definition stands near the end. Both unnamed
// namespaces in one source file are the same namespace, so the two match.
std::string read_text_file(const std::filesystem::path& file, const char* what);

// A world file a scenario names: its document, kept while the scenario is read.
struct WorldFile {
    WorldFile() {} // user-provided: a defaulted one would count as noexcept, which the json member is not
    WorldFile(const WorldFile&) = delete; // made in place, never moved
    WorldFile& operator=(const WorldFile&) = delete;
    std::string label;
    std::string dump; // the dump it was imported from, for messages
    json document;
};

// Reads a scenario's parts in the order their references need. The items of
// its world files come first, each kind before the scenario's own; a
// scenario item of an imported path takes the imported item's place.
class Reader {
public:
    Reader(Scenario& out, std::filesystem::path folder) : m_st(out), m_folder(std::move(folder)) {}

    void read(const Node& root)
    {
        root.expect_keys({"$schema", "name", "description", "targets", "mods", "expectNotLoaded", "notifications",
                          "clock", "world", "structs", "classes", "tables", "objects", "timeline", "expect"});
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
                // Duplicates are judged on the name mod_ref returns, not on the raw JSON entry.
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
            // A given list replaces what the scenario held before, so an empty array leaves no
            // notifications.
            m_st.out.notifications.clear();
            for (std::size_t i = 0; i < list.size(); ++i)
                m_st.out.notifications.push_back(parse_notification(list.at(i)));
        }
        // Runs even without a "clock" key: the clock is then handed an empty optional.
        m_st.clock.read(root.has("clock") ? std::optional<Node>(root.at("clock")) : std::nullopt, m_st.out.deltas);
        if (root.has("world"))
            load_worlds(root.at("world"));
        // Must follow load_worlds and come before the first imported call, which looks its items
        // up in m_overrides. Enums are left out, as a scenario has no "enums" key.
        for (const char* key : {"structs", "classes", "objects"})
            collect_overrides(root, key);
        imported("structs", "struct", [&](const Node& n) { read_struct(n, m_st); });
        for_each(root, "structs", [&](const Node& n) { read_struct(n, m_st); });
        imported("enums", nullptr, [&](const Node& n) { read_enum(n, m_st); });
        imported("classes", "class", [&](const Node& n) { read_class(n, m_st); });
        for_each(root, "classes", [&](const Node& n) { read_class(n, m_st); });
        // Declarations first, so that values anywhere may refer to any object.
        for_each(root, "tables", [&](const Node& n) { declare(n, "table", m_st); });
        // Objects pass through twice, here to be declared and further down to be read. An
        // overridden object is therefore merged twice, giving two equal documents in m_merged; the
        // second insert into m_taken changes nothing.
        imported("objects", "object", [&](const Node& n) { declare(n, "object", m_st); });
        for_each(root, "objects", [&](const Node& n) { declare(n, "object", m_st); });
        for_each(root, "tables", [&](const Node& n) { read_table(n, m_st); });
        imported("objects", "object", [&](const Node& n) { read_object(n, m_st); });
        for_each(root, "objects", [&](const Node& n) { read_object(n, m_st); });
        for_each(root, "timeline", [&](const Node& n) { read_event(n, m_st); });
        if (root.has("expect"))
            m_st.out.expect = read_expectations(root.at("expect"), m_st, nullptr);
        finish_timeline(m_st);
    }

private:
    // Runs `fn` on the scenario's own items under `key`; an absent key counts as an empty list.
    // For kinds that can be imported, the matching imported call has to come first, since it fills
    // m_taken.
    template <typename Fn>
    void for_each(const Node& root, const char* key, Fn fn)
    {
        if (!root.has(key))
            return;
        Node list = root.at(key);
        list.expect_array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node item = list.at(i);
            if (m_taken.count(item.path()))
                continue; // read in the place of the imported item it overrides
            // An item that reaches this point replaced no imported one, so the flag has nothing to
            // acknowledge, whether it is true or false.
            if (item.is_object() && item.has("changesImportedLayout"))
                item.at("changesImportedLayout")
                    .fail("no world file of this scenario imports an item of this path; leave it out");
            fn(item);
        }
    }

    // Accepts one file name or an array of them. Files are kept in the order given, and imported
    // later walks them in that order.
    void load_worlds(const Node& world)
    {
        std::vector<Node> files;
        if (world.is_array()) {
            for (std::size_t i = 0; i < world.size(); ++i)
                files.push_back(world.at(i));
        } else {
            files.push_back(world);
        }
        for (const Node& f : files) {
            std::string name = f.nonempty_str();
            std::filesystem::path file = utf8_path(name);
            // Relative names start from the scenario's folder, not from the working directory:
            // "base.json" named by "scenes/door.json" is looked up as "scenes/base.json".
            if (file.is_relative())
                file = m_folder / file;
            WorldFile& w = m_worlds.emplace_back(); // in place: its document is never moved
            w.label = path_text(file);
            try {
                w.document = parse_document(read_text_file(file, "world file"), w.label);
            } catch (const ReadError& e) {
                // A file that cannot be loaded is reported at the scenario entry that names it,
                // with the reader's own message behind it.
                f.fail(std::string("cannot read the world file: ") + e.what());
            }
            if (!w.document.is_object())
                f.fail("the world file " + w.label + " holds no JSON object");
            try {
                Node(w.document, "").expect_keys({"$schema", "importedFrom", "structs", "enums", "classes", "objects"});
                if (w.document.contains("importedFrom") && w.document["importedFrom"].is_string())
                    w.dump = w.document["importedFrom"].get<std::string>();
            } catch (const PathError& e) {
                // The path in this error belongs to the world file. Left as a PathError it would
                // reach read_scenario, which would report it as a place in the scenario.
                throw ReadError(w.label + ": at " + place(e.path) + ": " + e.message);
            }
            m_st.out.worlds.push_back(w.label);
        }
    }

    // Indexes the scenario's items by their "path" value. Malformed lists and items are passed
    // over quietly here, because for_each visits the same keys later and checks the list there.
    void collect_overrides(const Node& root, const char* key)
    {
        if (!root.has(key) || !root.at(key).is_array())
            return;
        Node list = root.at(key);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node item = list.at(i);
            if (item.is_object() && item.has("path") && item.at("path").is_string())
                m_overrides[key].emplace(item.at("path").str(), item);
        }
    }

    // The items of `key` of every world file, each read by `fn`; one the
    // scenario overrides is read merged, from the scenario's place.
    template <typename Fn>
    void imported(const char* key, const char* kind, Fn fn)
    {
        // Set for the whole pass, merged items included, so the read functions can tell from the
        // state that they work on world items.
        m_st.in_world = true;
        for (auto& w : m_worlds) {
            if (!w.document.contains(key))
                continue;
            Node list(w.document[key], std::string("/") + key);
            try {
                list.expect_array();
            } catch (const PathError& e) {
                throw ReadError(w.label + ": at " + place(e.path) + ": " + e.message);
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                Node item = list.at(i);
                const Node* over = nullptr;
                // A null `kind` switches overriding off for the list, as is done for enums.
                if (kind && item.is_object() && item.has("path") && item.at("path").is_string()) {
                    auto& overrides = m_overrides[key];
                    if (auto it = overrides.find(item.at("path").str()); it != overrides.end())
                        over = &it->second;
                }
                if (over) {
                    // Outside the try on purpose: the merged node carries the scenario's path, so
                    // its errors must travel on to read_scenario and be placed in the scenario.
                    fn(merged(w, item, *over, kind));
                    continue;
                }
                try {
                    fn(item);
                } catch (const PathError& e) {
                    throw ReadError(w.label + ": at " + place(e.path) + ": " + e.message + dump_line(w, e.path));
                }
            }
        }
        m_st.in_world = false;
    }

    // A scenario item over an imported one: the imported keys, replaced by
    // those the scenario gives. Giving a layout says so.
    Node merged(const WorldFile& w, const Node& item, const Node& over, const char* kind)
    {
        // The keys that count as layout for each kind. The map is read with at(), which throws for
        // an unlisted kind, so objects need their empty entry.
        static const std::map<std::string, std::vector<const char*>> layout_keys = {
            {"class", {"super", "functions", "properties", "size"}},
            {"struct", {"super", "members", "size"}},
            {"object", {}}};
        bool acknowledged = false;
        // Writing the flag as false is the same as leaving it out: a layout key still fails.
        if (over.has("changesImportedLayout"))
            acknowledged = over.at("changesImportedLayout").boolean();
        for (const char* key : layout_keys.at(kind))
            if (over.has(key) && !acknowledged)
                over.at(key).fail(std::string("the ") + kind + " at this path is imported from " + w.label +
                                  dump_line(w, item.path()) + "; giving \"" + key +
                                  "\" changes its layout: say so with \"changesImportedLayout\": true");
        if (std::string(kind) == "object" && over.has("changesImportedLayout"))
            over.at("changesImportedLayout").fail("an object has no layout of its own; leave it out");
        // Starts from a copy, so the world document stays as loaded. The merge is one level deep:
        // over an imported size 16 with five properties, a scenario giving size 24 and the flag
        // yields size 24 and the same five properties, while giving "properties" replaces the
        // whole list.
        json& out = m_merged.emplace_back(item.value());
        for (const auto& [k, v] : over.value().items())
            if (k != "changesImportedLayout")
                out[k] = v;
        // Marks the scenario item as used, so that for_each does not read it a second time.
        m_taken.insert(over.path());
        // Errors in a merged item are placed at the scenario's item, even when the value at fault
        // came from the world file.
        return Node(out, over.path());
    }

    // " (dump UE4SS_ObjectDump.txt line 12)" for the innermost item at `path` that names its dump line.
    static std::string dump_line(const WorldFile& w, const std::string& path)
    {
        try {
            // As a JSON pointer "/" means a member with an empty name, while "" is the root, hence
            // the swap.
            json::json_pointer at(path == "/" ? "" : path);
            for (;;) {
                // The path may name something that is not in the document, such as an absent key;
                // the search then simply moves up. For "/classes/3/properties/0/type" it tries
                // that value, then property 0, the list, class 3 and so on up to the root, and
                // stops at the first object with an integer "dumpLine".
                if (w.document.contains(at)) {
                    const json& v = w.document.at(at);
                    if (v.is_object() && v.contains("dumpLine") && v["dumpLine"].is_number_integer())
                        return " (" + (w.dump.empty() ? std::string("the dump") : w.dump) + " line " +
                               std::to_string(v["dumpLine"].get<std::int64_t>()) + ")";
                }
                if (at.empty())
                    break;
                at = at.parent_pointer();
            }
        } catch (const json::exception&) {
        }
        return {};
    }

    ReadState m_st;
    std::filesystem::path m_folder;
    // A deque, because adding at its end leaves references to earlier elements valid, which a
    // vector would not promise.
    std::deque<WorldFile> m_worlds;
    // Owns the merged documents for as long as the Reader lives, since merged returns nodes made
    // over them.
    std::deque<json> m_merged;
    std::map<std::string, std::map<std::string, Node>> m_overrides; // key -> path -> scenario item
    std::set<std::string> m_taken;                                  // JSON paths of scenario items read merged
};

} // namespace

// `label` is more than message text: it is read as a UTF-8 path that gives the folder for relative
// world files and the fallback name.
Scenario read_scenario(std::string_view text, const std::string& label)
{
    json document = parse_document(text, label);
    Scenario scenario;
    scenario.file = label;
    try {
        TextBudget budget;
        // The Reader is a temporary and ends with this statement, before the document and scenario
        // it works on.
        Reader(scenario, utf8_path(label).parent_path()).read(Node(document, ""));
    } catch (const PathError& e) {
        throw ReadError(label + ": at " + place(e.path) + ": " + e.message);
    }
    // Covers both an absent and an empty "name": "scenes/door.json" becomes "door".
    if (scenario.name.empty())
        scenario.name = path_text(utf8_path(label).stem());
    return scenario;
}

namespace {

// A file's text, for the reader; `what` names it in messages.
std::string read_text_file(const std::filesystem::path& file, const char* what)
{
    namespace fs = std::filesystem;
    const std::string name = path_text(file);
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted.
    auto status = fs::status(file, ec);
    if (ec)
        throw ReadError(name + ": cannot read the file: " + ec.message());
    if (fs::is_directory(status))
        throw ReadError(name + ": a folder, not a " + what);
    // Checked before opening, because opening a pipe can block until something writes to it.
    if (!fs::is_regular_file(status))
        throw ReadError(name + ": not a regular file (" + file_kind(status) + "); " + what + "s are regular files");
    // Binary mode keeps line endings as they are, so the size limit counts the bytes of the file.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadError(name + ": cannot open the file: " + std::generic_category().message(errno));
    std::string text;
    char buffer[1 << 16];
    // The last, partly filled read fails but still delivers bytes, so gcount is asked too. A file
    // of 70000 bytes gives 65536, then 4464 with the stream failed, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so an oversized file is given up at most one buffer past the
        // limit instead of being read whole.
        if (text.size() > kMaxFileBytes)
            throw ReadError(name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB; not a " + what);
    }
    // Reaching the end also sets the fail bit; bad() singles out a real read error, so a cut-off
    // text is not returned as complete.
    if (in.bad())
        throw ReadError(name + ": cannot read the file: " + std::generic_category().message(errno));
    return text;
}

} // namespace

Scenario read_scenario_file(const std::filesystem::path& file)
{
    return read_scenario(read_text_file(file, "scenario file"), path_text(file));
}

// Words for messages, article included, so they fit straight into a sentence.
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
    // Seen with a status from symlink_status; status itself reports what the link leads to.
    case fs::file_type::symlink:
        return "a link";
    case fs::file_type::not_found:
        return "nothing";
    default:
        return "an entry of unknown type";
    }
}

} // namespace sim::scenario
