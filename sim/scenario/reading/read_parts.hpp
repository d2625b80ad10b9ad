#pragma once
// The reader's parts, private to it: the world declarations, the clock, the
// values, the timeline, the expectations and the symbol table that holds every
// name declared so far, for the parts that refer to them. reader.cpp reads a
// file's keys in the order their references need. Each part fails with a
// PathError at the place of the first problem.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "scenario/model/model.hpp"
#include "scenario/reading/json_node.hpp"

namespace sim::scenario {

// The members of a struct or the parameters of a function, by name.
struct Layout {
    std::vector<Member> members;
    std::int64_t size = 0; // a struct's size
    const Member* find(const std::string& name) const
    {
        for (const auto& m : members)
            if (m.name == name)
                return &m;
        return nullptr;
    }
};

// The last part of an object path (after the last '.', ':' or '/'): an item's default name.
std::string short_name(const std::string& path);

// Object paths are made of the engine's names: two that differ only in the
// case of ASCII letters are one path.
struct PathLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Every name a scenario declares and what it stands for.
class Symbols {
public:
    explicit Symbols(Scenario& out) : m_out(out) {}

    // Fails if the name is taken; `kind` names what it is for messages ("class").
    void add_name(const Node& at, const std::string& name, const std::string& kind);
    // The item's name (its own, or the last part of its path) and path; fails on a path already used.
    std::pair<std::string, std::string> name_and_path(const Node& n);
    // Takes an object path for an item (`by`: the "Class:Function" of a
    // function, empty for another item); fails on a path already used or one
    // the world makes of its own.
    void claim_path(const Node& at, const std::string& path, const std::string& by);
    bool has_name(const std::string& name) const { return m_names.count(name) != 0; }

    void add_struct(const std::string& name, std::vector<Member> members)
    {
        m_structs[name] = Layout{std::move(members)};
    }
    const Layout* find_struct(const std::string& name) const;
    void set_struct_size(const std::string& name, std::int64_t size) { m_structs[name].size = size; }
    // The end of the properties of a class's objects (with its super classes').
    void set_class_size(const std::string& name, std::int64_t size) { m_class_sizes[name] = size; }
    std::int64_t class_size(const std::string& name) const
    {
        auto it = m_class_sizes.find(name);
        return it == m_class_sizes.end() ? 0 : it->second;
    }
    // `super_class`: the scenario class it derives from, or empty.
    void add_class(const std::string& name, const std::string& path, const std::string& super_class)
    {
        m_classes[name] = path;
        if (!super_class.empty())
            m_class_supers[name] = super_class;
    }
    // A class's own properties; it holds its super class's too.
    void add_class_properties(const std::string& name, std::vector<Member> properties)
    {
        m_class_properties[name].members = std::move(properties);
    }
    // The scenario class a class derives from, or empty.
    std::string super_of(const std::string& name) const
    {
        auto it = m_class_supers.find(name);
        return it == m_class_supers.end() ? std::string() : it->second;
    }
    // A class and the scenario classes it derives from, the class first.
    std::vector<std::string> class_chain(const std::string& name) const;
    // The properties of a class, its super classes' first (none: an empty layout).
    const Layout& class_properties(const std::string& name) const
    {
        static const Layout none;
        auto it = m_class_properties.find(name);
        return it == m_class_properties.end() ? none : it->second;
    }
    bool has_class(const std::string& name) const { return m_classes.count(name) != 0; }
    // `key` is "Class:Function"; `own_load`: it loads and unloads on its own.
    void add_function(const std::string& key, std::vector<Member> params, bool own_load);
    const Layout* find_function(const std::string& key) const;
    bool has_own_load(const std::string& key) const { return m_own_load.count(key) != 0; }
    // The classes that define a function of this short name, in name order.
    std::vector<std::string> classes_defining(const std::string& function) const;
    void add_table(const std::string& name, const std::string& row_struct) { m_tables[name] = row_struct; }
    // The row struct of a table, or null.
    const std::string* find_table(const std::string& name) const;
    void add_object(const std::string& name, const std::string& cls) { m_objects.emplace(name, cls); }
    // The class of an object, or empty.
    std::string class_of(const std::string& object) const;
    // What a declared name is ("class", "object", "table", "struct", "function"), or empty.
    std::string kind_of(const std::string& name) const;
    // The names destroying `name` takes along, `name` first: a class its
    // functions and objects; a struct its tables; with_class, an object its
    // class so.
    std::vector<std::string> destroyed_with(const std::string& name, bool with_class) const;
    // The name that must exist for `name` to be made: a function's or an
    // object's class, a table's row struct; empty for none.
    std::string container_of(const std::string& name) const;
    void set_mods(std::set<std::string> names) { m_mod_names = std::move(names); }

    // A declared class's name.
    std::string class_ref(const Node& n) const;
    // An object reference: null (empty), a declared name, or "Class:Function".
    std::string object_ref(const Node& n) const;
    // A mod's name: one of the "mods" list, or, without one, noted to be checked against the Mods folder.
    std::string mod_ref(const Node& n);

private:
    Scenario& m_out;
    std::map<std::string, std::string> m_names;           // every declared name and its kind
    std::map<std::string, std::string, PathLess> m_paths; // path -> the function that has it, or empty
    std::map<std::string, Layout> m_structs;
    std::map<std::string, std::string> m_classes;      // name -> path
    std::map<std::string, Layout> m_class_properties;  // with the super classes' properties
    std::map<std::string, std::string> m_class_supers; // name -> its scenario super class
    std::map<std::string, std::int64_t> m_class_sizes; // name -> the end of its objects' properties
    std::map<std::string, Layout> m_functions;         // "Class:Function" -> parameters
    std::map<std::string, std::string> m_tables;       // name -> row struct
    std::map<std::string, std::string> m_objects;      // name -> class
    std::set<std::string> m_own_load;                  // "Class:Function" of functions with a load of their own
    std::set<std::string> m_mod_names;
};

// The run's frames and the simulated time each starts at.
class Clock {
public:
    // Reads "clock" (none: 60 frames of 1/60 s) into one delta per frame.
    void read(const std::optional<Node>& clock, std::vector<float>& deltas);
    // The first frame starting at `seconds` or later; fails at `n` past the end of the run.
    std::size_t frame_at(const Node& n, double seconds) const;
    // Simulated seconds at the start of a frame (the frame count: the end of the run).
    double time_at(std::size_t frame) const { return m_times[frame]; }

private:
    void compute_times(const std::vector<float>& deltas);
    std::vector<double> m_times; // the start of each frame; the last entry is the end
};

// What the parts share while one file is read.
struct ReadState {
    explicit ReadState(Scenario& scenario) : out(scenario), symbols(scenario) {}
    Scenario& out;
    Symbols symbols;
    Clock clock;
    std::vector<Event> loads; // object loads scheduled by "load", in declaration order
    bool in_world = false;    // reading an item of a world file (or one a scenario overrides)
};

// The bytes of an object's own members: properties of objects lie after them.
inline constexpr std::int64_t kObjectSize = 40;

// The code units the texts of the scenario being read may still expand to
// (kMaxScenarioTextUnits in all): one budget per read, while it lives;
// parse_text draws on it and fails at the text that passes it.
class TextBudget {
public:
    TextBudget();
    TextBudget(const TextBudget&) = delete;
    TextBudget& operator=(const TextBudget&) = delete;
    ~TextBudget();
};

// Values.
Kind parse_type(const Node& node);
// A string, or {"utf16": [...]} whose items are code units (0 to 65535),
// strings, or {"repeat": string or [items], "count": n}.
Text parse_text(const Node& node);
Notification parse_notification(const Node& node);
// A value for a member of that kind; an object one refers to a declared name.
Literal read_literal(const Node& n, Kind kind, const Symbols& symbols);
// {member: value, ...} for the members of `layout`; `owner` names it in messages.
std::vector<NamedLiteral> read_values(const Node& n, const Layout& layout, const std::string& owner,
                                      const Symbols& symbols);

// World declarations.
void read_targets(const Node& list, ReadState& st);
void read_mods(const Node& list, ReadState& st);
void read_struct(const Node& n, ReadState& st);
void read_enum(const Node& n, ReadState& st);
void read_class(const Node& n, ReadState& st);
// A table's or object's name, declared before any is read, so that values anywhere may refer to any object.
void declare(const Node& n, const std::string& kind, ReadState& st);
void read_table(const Node& n, ReadState& st);
void read_object(const Node& n, ReadState& st);

// The timeline.
void read_event(const Node& n, ReadState& st);
// Puts the timeline in frame order, the scheduled loads of a frame before its own events.
void finish_timeline(ReadState& st);

// Expectations; `call` is the call they belong to, or null.
Expectations read_expectations(const Node& n, ReadState& st, const CallSpec* call);

// The JSON document of a file's text; throws ReadError naming `label`.
json parse_document(std::string_view text, const std::string& label);
// A JSON path as a message shows it: a long one keeps its first and last segments.
std::string place(const std::string& path);

} // namespace sim::scenario
