// The reader's world declarations: the targets, the mods, and the structs,
// classes, tables and objects of the world with their load times.
#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <set>
#include <unordered_set>

#include "scenario/model/folder_path.hpp"
#include "scenario/model/targets.hpp"
#include "scenario/reading/read_error.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Why a name cannot be a folder's on every target's file system (empty if it
// can): at most 255 bytes of UTF-8 (Linux's limit; Windows counts 255 UTF-16
// units, never more), no control character, none of < > " | ? *, no
// trailing space or dot, no device name of Windows (CON, NUL, COM1, ...).
std::string folder_name_problem(const std::string& name)
{
    // Counts bytes, not characters: 128 letters of two bytes each make 256 and are refused.
    if (name.size() > 255)
        return "a name of " + std::to_string(name.size()) + " bytes; a folder's name holds at most 255";
    // Read as unsigned: with a signed char, the bytes of UTF-8 letters would be negative and pass
    // for control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F)
            return "a control character in the name; folders' names hold none";
        if (std::string_view("<>\"|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return std::string("the character ") + static_cast<char>(c) +
                   " in the name; Windows folders' names hold none";
    }
    // back() needs a name that is not empty; the callers pass names from nonempty_str.
    if (name.back() == ' ' || name.back() == '.')
        return "a name ending in a space or a dot; Windows drops it from a folder's name";
    // Cut at the first dot, since a device name is reserved with an extension too: "con.txt" gives
    // "CON" and is refused, while "console" passes.
    std::string stem = name.substr(0, name.find('.'));
    for (auto& c : stem)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                          "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                          "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    for (const char* d : devices)
        if (stem == d)
            return "the name of a Windows device (" + std::string(d) + "); no folder can have it";
    return {};
}

// Reads one declaration per call: checks its keys, resolves its references, enters it in the
// symbol table and moves the finished spec into the scenario. References are looked up at once, so
// what a declaration refers to must have been entered earlier.
class WorldReader {
public:
    explicit WorldReader(ReadState& st) : m_st(st), m_out(st.out), m_symbols(st.symbols) {}

    void read_targets(const Node& list)
    {
        list.expect_array();
        // An empty list is an error because leaving "targets" out already means all of them; a
        // list for none would run nowhere.
        if (list.size() == 0)
            list.fail("expected at least one target (leave out \"targets\" for every target)");
        std::string known;
        for (const char* t : kTargetNames)
            known += (known.empty() ? "" : ", ") + std::string(t);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node n = list.at(i);
            std::string t = n.str();
            if (std::find(std::begin(kTargetNames), std::end(kTargetNames), t) == std::end(kTargetNames))
                n.fail("unknown target " + quote_text(t) + "; expected one of: " + known);
            // m_out.targets doubles as the record of what has been seen.
            if (std::find(m_out.targets.begin(), m_out.targets.end(), t) != m_out.targets.end())
                n.fail("the target " + quote_text(t) + " is listed twice");
            m_out.targets.push_back(t);
        }
    }

    // Gathers the mods and their names locally and publishes both only when the whole list has
    // passed.
    void read_mods(const Node& list)
    {
        list.expect_array();
        std::vector<ModSpec> mods;
        std::set<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node n = list.at(i);
            n.expect_keys({"name", "fixture", "enabled", "libraryLoaded", "folderPath"});
            ModSpec mod;
            mod.name = n.at("name").nonempty_str();
            // "." and ".." hold no separator but still lead to another folder, so they are named
            // separately.
            if (mod.name.find_first_of("/\\:") != std::string::npos || mod.name == "." || mod.name == "..")
                n.at("name").fail("expected a mod folder name, not a path");
            if (auto problem = folder_name_problem(mod.name); !problem.empty())
                n.at("name").fail("expected a mod folder name the file system can take: " + problem);
            // Names are compared exactly, so two that differ only in case are both accepted here.
            if (!names.insert(mod.name).second)
                n.at("name").fail("mod " + quote_text(mod.name) + " is listed twice");
            if (n.has("fixture")) {
                mod.fixture = n.at("fixture").nonempty_str();
                if (mod.fixture->find_first_of("/\\:") != std::string::npos || *mod.fixture == "." ||
                    *mod.fixture == "..")
                    n.at("fixture").fail("expected a fixture name, not a path");
                if (auto problem = folder_name_problem(*mod.fixture); !problem.empty())
                    n.at("fixture").fail("expected a fixture name the file system can take: " + problem);
            }
            if (n.has("enabled"))
                mod.enabled = n.at("enabled").boolean();
            if (n.has("libraryLoaded")) {
                mod.library_loaded = n.at("libraryLoaded").boolean();
                // Needs "enabled" to be read first. Only a false is refused for a disabled mod, as
                // it would say nothing new.
                if (!mod.library_loaded && !mod.enabled)
                    n.at("libraryLoaded")
                        .fail("a mod that is not enabled is never loaded; leave out \"libraryLoaded\"");
            }
            if (n.has("folderPath")) {
                Node f = n.at("folderPath");
                mod.folder_path = f.nonempty_str();
                if (auto problem = folder_path_problem(*mod.folder_path); !problem.empty())
                    f.fail(problem);
            }
            mod.where = n.where();
            mods.push_back(std::move(mod));
        }
        m_symbols.set_mods(names);
        // From here on Symbols::mod_ref checks names against the list instead of setting them
        // aside, so this has to come before any reference to a mod is read.
        m_out.mods = std::move(mods);
    }

    // Lays the struct out behind its super struct, then enters its members and size for the
    // structs, tables and members that name it.
    void read_struct(const Node& n)
    {
        n.expect_keys({"name", "path", "super", "members", "size", "dumpLine"});
        StructSpec s;
        std::tie(s.name, s.path) = m_symbols.name_and_path(n);
        m_symbols.add_name(n, s.name, "struct");
        std::int64_t start = 0;
        if (n.has("super")) {
            s.super = n.at("super").nonempty_str();
            // The struct itself is not entered until the end, so it cannot be its own super, and
            // chains of structs cannot loop.
            const Layout* super = m_symbols.find_struct(s.super);
            if (!super)
                n.at("super").fail("no struct named \"" + s.super + "\" is declared before this one");
            // The super's whole size counts, padding included: after a super of an int64 and an
            // int32 (12 bytes, rounded up to 16) the first member goes to 16, not 12.
            start = super->size;
        }
        s.members = read_members(n.at("members"), "member", start);
        std::int64_t size = layout_end(s.members, true);
        // A given "size" can only enlarge the struct; one smaller than its members need has no
        // effect.
        if (n.has("size"))
            size = std::max<std::int64_t>(size, n.at("size").integer(0, 1 << 24));
        // Without members of its own the layout ends at 0, so the super's size is the least it can
        // have.
        s.size = static_cast<std::int32_t>(std::max<std::int64_t>(size, start));
        // Entered before the move below, which empties s.
        m_symbols.add_struct(s.name, s.members);
        m_symbols.set_struct_size(s.name, s.size);
        m_out.structs.push_back(std::move(s));
    }

    void read_enum(const Node& n)
    {
        n.expect_keys({"name", "path", "values", "dumpLine"});
        EnumSpec e;
        std::tie(e.name, e.path) = m_symbols.name_and_path(n);
        // The kind entered here is what read_members looks for when a member names its "enum".
        m_symbols.add_name(n, e.name, "enum");
        if (n.has("values")) {
            Node list = n.at("values");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                Node v = list.at(i);
                v.expect_keys({"name", "value"});
                // Takes the full int64 range, so negative values are fine.
                e.values.emplace_back(v.at("name").nonempty_str(),
                                      v.at("value").integer(std::numeric_limits<std::int64_t>::min(),
                                                            std::numeric_limits<std::int64_t>::max()));
            }
        }
        m_out.enums.push_back(std::move(e));
    }

    // Works in a fixed order: super class, name, load time, functions, properties, size. The class
    // is entered as a class only at the end, when nothing can fail any more.
    void read_class(const Node& n)
    {
        n.expect_keys({"name", "path", "super", "load", "functions", "properties", "size", "dumpLine"});
        ClassSpec c;
        std::tie(c.name, c.path) = m_symbols.name_and_path(n);
        if (n.has("super")) {
            static const std::set<std::string> engine_classes = {"Actor", "ActorComponent", "SceneComponent", "World"};
            const std::string super = n.at("super").nonempty_str();
            // At most one of super_class and super is set: super_class for a class of the
            // scenario, super for one of the engine's. A scenario class called "Actor" therefore
            // hides the engine's.
            if (m_symbols.has_class(super))
                c.super_class = super; // a class of the scenario's own comes first
            else if (engine_classes.count(super) != 0)
                c.super = super;
            else
                n.at("super").fail("a class's super is a class declared before it in \"classes\" or one of the "
                                   "engine's: Actor, ActorComponent, SceneComponent or World");
        }
        // Function keys are split at their first colon, so a colon in the class name would cut
        // them in the wrong place. The message goes to "path" when the name was derived from it.
        if (c.name.find(':') != std::string::npos)
            n.at(n.has("name") ? "name" : "path")
                .fail("a class name holds no ':' (functions are named \"Class:Function\")");
        m_symbols.add_name(n, c.name, "class");
        c.load = read_load(n);
        // The load is queued under the class's name; functions without a "load" have no event of
        // their own.
        schedule_load(n, c.name, c.load);
        if (n.has("functions")) {
            Node list = n.at("functions");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                Node f = list.at(i);
                f.expect_keys({"name", "params", "load", "size", "dumpLine"});
                FunctionSpec fn;
                fn.name = f.at("name").nonempty_str();
                if (fn.name.find(':') != std::string::npos)
                    f.at("name").fail("a function name holds no ':' (functions are named \"Class:Function\")");
                // Compares exactly. Two functions that differ only in case get past this and are
                // stopped by claim_path, which ignores case.
                for (const auto& other : c.functions)
                    if (other.name == fn.name)
                        f.at("name").fail("the function " + quote_text(fn.name) + " is declared twice in this class");
                if (f.has("params"))
                    fn.params = read_members(f.at("params"), "parameter");
                std::int64_t size = layout_end(fn.params, true);
                if (f.has("size")) {
                    size = std::max<std::int64_t>(size, f.at("size").integer(0, 1 << 20));
                    // read_members has already held the parameters themselves under the limit, so
                    // only a given "size" can reach it here.
                    if (size >= kMaxParmsSize)
                        f.at("size").fail("the parameter block would be " + std::to_string(size) +
                                          " bytes; the engine's blocks are under 64 KiB (UFunction::GetParmsSize() "
                                          "is a uint16)");
                }
                fn.size = static_cast<std::int32_t>(size);
                // The same form that calls, load events and destroyed_with use to find the
                // function.
                std::string key = c.name + ":" + fn.name;
                // A function is an object inside its class, so its path is the class's path, a
                // colon and its name. The key tells claim_path whom to name in a clash.
                m_symbols.claim_path(f.at("name"), c.path + ":" + fn.name, key);
                // Having the key at all makes the load the function's own, even if it says
                // "start"; add_function records that for the timeline's check.
                if (f.has("load")) {
                    fn.load = read_load(f);
                    schedule_load(f, key, *fn.load);
                }
                // Takes a copy of the parameters, so it has to come before fn is moved.
                m_symbols.add_function(key, fn.params, f.has("load"));
                c.functions.push_back(std::move(fn));
            }
        }
        // The properties of a super class declared in the scenario come first.
        std::int64_t start = kObjectSize;
        // Uses the size stored when the super class was read, so imported properties start behind
        // everything the super class holds.
        if (!c.super_class.empty())
            start = std::max<std::int64_t>(start, m_symbols.class_size(c.super_class));
        if (n.has("properties")) {
            Node list = n.at("properties");
            const bool placed = m_st.in_world; // imported: at the game's offsets
            // When the engine places the properties, the offsets computed here are thrown away
            // below, so they may as well count from 0.
            c.properties = read_members(list, "property", placed ? start : 0);
            // read_members returns one member for each entry in the same order, so the index fits
            // both the list and c.properties.
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (!placed && list.at(i).has("offset"))
                    list.at(i).at("offset").fail("an object's properties are placed by the engine, after the "
                                                 "object's own members: give no offset");
                if (c.properties[i].kind == Kind::String && c.properties[i].not_modelled.empty())
                    list.at(i).at("type").fail("string properties of objects are not modelled by the stand-in");
                // A negative offset means not placed; the size computed below leaves such
                // properties out.
                if (!placed)
                    c.properties[i].offset = -1; // the stand-in places them after the object's own members
            }
        }
        // Objects hold their super classes' properties first; a name is one property in the chain.
        std::vector<Member> chain_properties =
            c.super_class.empty() ? std::vector<Member>() : m_symbols.class_properties(c.super_class).members;
        // read_members has compared the properties of this class with one another; this compares
        // them with those of the super classes.
        for (std::size_t i = 0; i < c.properties.size(); ++i) {
            for (const auto& inherited : chain_properties)
                if (inherited.name == c.properties[i].name)
                    n.at("properties")
                        .at(i)
                        .at("name")
                        .fail("the property " + quote_text(inherited.name) + " is already held by the super class " +
                              quote_text(c.super_class));
            chain_properties.push_back(c.properties[i]);
        }
        // Stores the whole chain, super classes first, so read_object finds an inherited property
        // with one lookup.
        m_symbols.add_class_properties(c.name, std::move(chain_properties));
        std::int64_t size = start;
        // Each placed property can push the end out: with a super class of 64 bytes, an int32 at
        // 68 makes the size 72. No rounding is done here.
        for (const auto& p : c.properties)
            if (p.offset >= 0)
                size = std::max<std::int64_t>(size, p.offset + size_of(p));
        // As with structs, a given "size" only enlarges.
        if (n.has("size"))
            size = std::max<std::int64_t>(size, n.at("size").integer(0, 1 << 24));
        c.size = static_cast<std::int32_t>(size);
        // Since a class becomes known only here, it cannot name itself as super, and the loops
        // over super and derived classes come to an end.
        m_symbols.add_class(c.name, c.path, c.super_class);
        m_symbols.set_class_size(c.name, c.size);
        m_out.classes.push_back(std::move(c));
    }

    // Claims path and name before the full reading, so that others can refer to the thing before
    // its turn comes. The other keys are not looked at yet.
    void declare(const Node& n, const std::string& kind)
    {
        n.expect_object();
        auto [name, path] = m_symbols.name_and_path(n);
        m_symbols.add_name(n, name, kind);
    }

    // Claims neither path nor name: declare must have run on this node before.
    void read_table(const Node& n)
    {
        n.expect_keys({"name", "path", "rowStruct", "load", "rows"});
        TableSpec t;
        t.path = n.at("path").str();
        // The same rule as in name_and_path, so both passes arrive at the same name.
        t.name = n.has("name") ? n.at("name").str() : short_name(t.path);
        Node rs = n.at("rowStruct");
        t.row_struct = rs.nonempty_str();
        // The row struct must have been read by now, because the rows are checked against its
        // layout below.
        const Layout* row_struct = m_symbols.find_struct(t.row_struct);
        if (!row_struct)
            rs.fail("no struct named " + quote_text(t.row_struct) + " is defined in \"structs\"");
        t.load = read_load(n);
        schedule_load(n, t.name, t.load);
        if (n.has("rows")) {
            Node rows = n.at("rows");
            rows.expect_array();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Node r = rows.at(i);
                r.expect_keys({"name", "values"});
                RowSpec row;
                row.name = r.at("name").nonempty_str();
                for (const auto& other : t.rows)
                    if (other.name == row.name)
                        r.at("name").fail("the row " + quote_text(row.name) + " is declared twice");
                // A row without "values" is kept with nothing written; members left out of
                // "values" are simply absent.
                if (r.has("values"))
                    row.values =
                        read_values(r.at("values"), *row_struct, "struct " + quote_text(t.row_struct), m_symbols);
                t.rows.push_back(std::move(row));
            }
        }
        // The link to the row struct lets destroyed_with take the table along when the struct is
        // destroyed.
        m_symbols.add_table(t.name, t.row_struct);
        m_out.tables.push_back(std::move(t));
    }

    // Relies on declare like read_table, and on its class having been read, since the values are
    // checked against that class's properties.
    void read_object(const Node& n)
    {
        n.expect_keys({"name", "path", "class", "outer", "load", "values", "dumpLine"});
        ObjectSpec o;
        o.path = n.at("path").str();
        o.name = n.has("name") ? n.at("name").str() : short_name(o.path);
        o.cls = m_symbols.class_ref(n.at("class"));
        if (n.has("outer")) {
            Node outer = n.at("outer");
            o.outer = outer.nonempty_str();
            const std::string kind = m_symbols.kind_of(o.outer);
            // After declare every object already has the kind "object"; only those read before
            // this one have a class. Asking for the class therefore enforces the order and keeps
            // an object from being its own outer.
            if (!(kind == "class" || kind == "struct" || (kind == "object" && !m_symbols.class_of(o.outer).empty())))
                outer.fail("no class, struct or object named \"" + o.outer + "\" is declared before this object");
        }
        o.load = read_load(n);
        schedule_load(n, o.name, o.load);
        // Objects named in the values may come later in the scenario: object_ref asks only whether
        // the name is declared.
        if (n.has("values"))
            o.values =
                read_values(n.at("values"), m_symbols.class_properties(o.cls), "class " + quote_text(o.cls), m_symbols);
        // From here on this object can serve as another's outer and is destroyed with its class.
        m_symbols.add_object(o.name, o.cls);
        m_out.objects.push_back(std::move(o));
    }

private:
    // A missing "load" and "start" both give the default LoadTime, so the default has to go on
    // meaning the start.
    LoadTime read_load(const Node& n)
    {
        LoadTime load;
        if (!n.has("load"))
            return load;
        Node l = n.at("load");
        if (l.is_string()) {
            std::string s = l.str();
            if (s == "start")
                return load;
            if (s == "never")
                return {LoadTime::When::Never, 0};
            l.fail("expected \"start\", \"never\" or a time in seconds, got " + quote_text(s));
        }
        if (!l.is_number())
            l.fail(std::string("expected \"start\", \"never\" or a time in seconds, got ") + l.kind());
        double t = l.number();
        // Also refuses NaN, which is why the test is not written as t < 0.
        if (!(t >= 0))
            l.fail("expected a time of 0 seconds or more");
        // Time 0 is the same as "start" and so puts no event on the timeline.
        if (t == 0)
            return load;
        return {LoadTime::When::At, t};
    }

    // Turns only timed loads into events; "start" and "never" stay in the LoadTime of the spec.
    void schedule_load(const Node& n, const std::string& name, const LoadTime& load)
    {
        if (load.when != LoadTime::When::At)
            return;
        Event e;
        e.type = Event::Type::LoadObject;
        e.target = name;
        // The "load" key is there whenever this is reached, as read_load gives a time only after
        // reading one.
        e.frame = m_st.clock.frame_at(n.at("load"), load.seconds);
        e.time = m_st.clock.time_at(e.frame);
        // Points at the "load" key, so when the thing is destroyed before its load,
        // check_lifetimes reports the declaration.
        e.where = n.at("load").where();
        // Kept apart from the timeline until finish_timeline, which puts these before the events
        // of the same frame.
        m_st.loads.push_back(std::move(e));
    }

    // The end of a layout's members, rounded up to the largest alignment if asked.
    static std::int64_t layout_end(const std::vector<Member>& members, bool round)
    {
        // Starting the alignment at 1 keeps the division below valid for an empty layout, which
        // ends at 0.
        std::int64_t end = 0, align = 1;
        for (const auto& m : members) {
            end = std::max<std::int64_t>(end, m.offset + size_of(m));
            // A member not modelled carries Byte only as a placeholder, so its real alignment is
            // unknown and does not count.
            if (m.not_modelled.empty())
                align = std::max<std::int64_t>(align, align_of(m.kind));
        }
        // An int64 at 0 and a byte at 8 end at 9; (9 + 7) / 8 * 8 rounds that up to 16.
        return round ? (end + align - 1) / align * align : end;
    }

    // Members as the engine lays them out: each at an offset aligned for its
    // type (by default the next one after those before it), none overlapping
    // another (bools of one bit field share their byte), none before `start`;
    // a function's parameter block under 64 KiB (its size is a uint16).
    // Imported members may be of types the stand-in does not model: a span of
    // bytes then.
    std::vector<Member> read_members(const Node& list, const char* what, std::int64_t start = 0)
    {
        list.expect_array();
        std::vector<Member> members;
        // The names as the engine compares them (ASCII letters without case),
        // and every member by its offset: a member is checked against a few
        // neighbours, not all before it (a class of the game may hold
        // thousands).
        std::unordered_set<std::string> names;
        // Holds indexes into members, since the vector may move its elements as it grows. A
        // multimap, because bools of one bit field share an offset.
        std::multimap<std::int64_t, std::size_t> by_offset;
        std::optional<std::size_t> return_value;
        // The furthest byte taken so far. It begins at start, so the first member without an
        // offset lands behind the super's members.
        std::int64_t end = start;
        std::int64_t align_all = 1;
        // The word used in messages also switches the rules: only a "parameter" may be a return
        // value and is held to the block limit.
        const bool parameters = std::string(what) == "parameter";
        auto overlap = [](const Member& m, const Member& other) {
            const std::int64_t a = m.offset, b = other.offset;
            // Masks 0x01 and 0x02 at one offset can live together; 0x03 and 0x02 share a bit and
            // count as an overlap.
            if (m.bit_mask && other.bit_mask && a == b && (m.bit_mask & other.bit_mask) == 0)
                return false; // bits of one byte
            // The ends are exclusive: four bytes at 0 and a member at 4 touch but do not overlap.
            return a < b + size_of(other) && b < a + size_of(m);
        };
        // Members laid out so far do not overlap one another (but for bits of
        // one byte), so only the first member after m's offset and those at
        // the last offset up to it can overlap it.
        auto overlaps_any = [&](const Member& m) {
            // The first member strictly behind m's offset. If m does not reach that one, it
            // reaches none of those further on.
            auto after = by_offset.upper_bound(m.offset);
            if (after != by_offset.end() && overlap(m, members[after->second]))
                return true;
            if (after == by_offset.begin())
                return false;
            // Several bools may sit at that last offset, so all of them are tried. With 8 bytes
            // laid out at 0, a new member at 4 is caught here: 4 lies before 0 + 8.
            for (auto [at, last] = by_offset.equal_range(std::prev(after)->first); at != last; ++at)
                if (overlap(m, members[at->second]))
                    return true;
            return false;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node n = list.at(i);
            n.expect_keys({"name", "type", "offset", "dumpType", "size", "sizeEstimated", "bitMask", "struct", "enum",
                           "return", "dumpLine"});
            Member m;
            m.where = n.where();
            m.name = n.at("name").nonempty_str();
            // Only this copy is folded; m.name keeps the spelling of the scenario. "Count" and
            // "count" in one list are thus a repeat.
            std::string folded = m.name;
            for (char& c : folded)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - ('a' - 'A'));
            if (!names.insert(std::move(folded)).second)
                n.at("name").fail(std::string("the ") + what + " " + quote_text(m.name) + " is declared twice");
            if (n.at("type").is_string() && n.at("type").str() == "notModelled") {
                m.not_modelled = n.at("dumpType").nonempty_str();
                m.kind = Kind::Byte;
                m.size = static_cast<std::int32_t>(n.at("size").integer(1, 1 << 24));
                // With no known alignment there is no rule for placing the member by default.
                if (!n.has("offset"))
                    n.fail("a member not modelled by the stand-in needs its \"offset\"");
                if (n.has("bitMask"))
                    m.bit_mask = static_cast<std::uint32_t>(n.at("bitMask").integer(1, 255));
                // The struct must have been read already, which also means that a struct cannot
                // name itself here.
                if (n.has("struct") && !m_symbols.find_struct(n.at("struct").nonempty_str()))
                    n.at("struct").fail("no struct named \"" + n.at("struct").str() +
                                        "\" is declared before this member");
                if (n.has("enum") && m_symbols.kind_of(n.at("enum").nonempty_str()) != "enum")
                    n.at("enum").fail("no enum named \"" + n.at("enum").str() + "\" is declared");
            } else {
                // Refused instead of ignored, since these keys would have no effect on a member
                // whose type fixes its size.
                for (const char* key : {"dumpType", "size", "sizeEstimated", "bitMask", "struct", "enum"})
                    if (n.has(key))
                        n.at(key).fail(std::string("\"") + key + "\" is for members of type \"notModelled\"");
                m.kind = parse_type(n.at("type"));
            }
            if (n.has("return")) {
                if (!parameters)
                    n.at("return").fail("only a function's parameter is its return value");
                m.is_return = n.at("return").boolean();
                // Only a second true fails; any number of parameters may say "return": false.
                if (return_value && m.is_return)
                    n.at("return").fail("a second return value; \"" + members[*return_value].name + "\" is one");
            }
            if (n.has("offset")) {
                m.offset = static_cast<std::int32_t>(n.at("offset").integer(0, 1 << 24));
                // Unmodelled types may sit at any byte, as their alignment is not known.
                auto align = m.not_modelled.empty() ? align_of(m.kind) : 1;
                if (m.offset % align != 0)
                    n.at("offset").fail("offset " + std::to_string(m.offset) + " is not a multiple of " +
                                        std::to_string(align) + ", the alignment of this type");
                // start is the end of the super's part, so a smaller offset would share bytes with
                // inherited members.
                if (m.offset < start)
                    n.at("offset").fail("offset " + std::to_string(m.offset) + " lies before byte " +
                                        std::to_string(start) +
                                        (start == kObjectSize ? ", in the object's own members"
                                                              : ", in the members of the super struct"));
                // The message names the first member declared that it overlaps.
                if (overlaps_any(m))
                    for (const auto& other : members) {
                        // Walks all members, but only once an overlap is certain, to find the one
                        // to name. The ranges in the message include their last byte: 4 bytes at 8
                        // read as "8 to 11".
                        const std::int64_t a = m.offset, b = other.offset;
                        if (overlap(m, other))
                            n.at("offset").fail(std::string("the ") + what + " at bytes " + std::to_string(a) + " to " +
                                                std::to_string(a + size_of(m) - 1) + " overlaps " +
                                                quote_text(other.name) + " at bytes " + std::to_string(b) + " to " +
                                                std::to_string(b + size_of(other) - 1) +
                                                "; the engine never lays out members that overlap");
                    }
            } else {
                const std::int32_t a = align_of(m.kind);
                // Rounds the end up to the alignment: an end of 5 with an alignment of 4 gives (5
                // + 3) / 4 * 4 = 8. Lying behind every earlier member, it needs no overlap check.
                m.offset = static_cast<std::int32_t>((end + a - 1) / a * a);
            }
            // The maximum is needed because an explicit offset may fill a gap before the current
            // end, which must not move back.
            end = std::max<std::int64_t>(end, m.offset + size_of(m));
            if (m.not_modelled.empty())
                align_all = std::max<std::int64_t>(align_all, align_of(m.kind));
            // Computed after each member, so the error falls on the parameter that crosses the
            // limit and not on the list as a whole.
            const std::int64_t size = (end + align_all - 1) / align_all * align_all;
            if (parameters && size >= kMaxParmsSize)
                n.fail("the parameter block would be " + std::to_string(size) + " bytes; the engine's blocks are " +
                       "under 64 KiB (UFunction::GetParmsSize() is a uint16)");
            // The index this member is about to get. Both uses of members.size() must come before
            // the push_back.
            if (m.is_return)
                return_value = members.size();
            by_offset.emplace(m.offset, members.size());
            members.push_back(std::move(m));
        }
        return members;
    }

    // These refer into the caller's ReadState, so a reader must not outlive it.
    ReadState& m_st;
    Scenario& m_out;
    Symbols& m_symbols;
};

} // namespace

void read_targets(const Node& list, ReadState& st)
{
    // As in the functions below, a fresh reader per call loses nothing: whatever must last is
    // written to st.
    WorldReader(st).read_targets(list);
}

void read_mods(const Node& list, ReadState& st)
{
    WorldReader(st).read_mods(list);
}

// Call it in an order that puts a super struct, and any struct or enum its members name, first.
void read_struct(const Node& n, ReadState& st)
{
    WorldReader(st).read_struct(n);
}

void read_enum(const Node& n, ReadState& st)
{
    WorldReader(st).read_enum(n);
}

// A super class from the scenario has to be read before the classes derived from it.
void read_class(const Node& n, ReadState& st)
{
    WorldReader(st).read_class(n);
}

// Run this for every table and object before the first of them is read, so that references among
// them resolve in either direction.
void declare(const Node& n, const std::string& kind, ReadState& st)
{
    WorldReader(st).declare(n, kind);
}

void read_table(const Node& n, ReadState& st)
{
    WorldReader(st).read_table(n);
}

// Comes after the classes, and after the object it names as its outer.
void read_object(const Node& n, ReadState& st)
{
    WorldReader(st).read_object(n);
}

} // namespace sim::scenario
