/*
 * Reads a scenario's JSON text into a Scenario and stops at the first thing that does not fit.
 * read_scenario_file loads the bytes and passes them to read_scenario, which rejects other
 * encodings and NUL bytes, parses with DuplicateKeyCheck watching for repeated keys, and hands the
 * document to Reader. Reader::read takes the sections in dependency order, filling lookup tables
 * that later sections check their references against; Reader::finish then merges the scheduled
 * loads into the timeline. A PathError from either stage becomes a ReadError that starts with the
 * scenario's label.
 */
#include "scenario/reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "scenario/exported_layouts.hpp"
#include "scenario/folder_path.hpp"
#include "scenario/json_node.hpp"
#include "scenario/targets.hpp"
#include "scenario/text.hpp"

namespace sim::scenario {
namespace {

// A frame that starts up to a nanosecond before the asked time still counts as reaching it, so
// tiny rounding in the summed deltas does not push an event one frame on.
constexpr double kTimeSlack = 1e-9; // an event at t runs in the first frame starting at t or later

// Used for the error text; it has to list the same names as the map in parse_type.
const char* kTypes = "int32, int64, float, bool, byte, name, string, object";

// Matches the whole name, case included, so "Int32" is refused. The dereference after the check
// relies on fail not returning, as does much of the reader below.
Kind parse_type(const Node& node)
{
    static const std::map<std::string, Kind> types{
        {"int32", Kind::Int32}, {"int64", Kind::Int64}, {"float", Kind::Float},   {"bool", Kind::Bool},
        {"byte", Kind::Byte},   {"name", Kind::Name},   {"string", Kind::String}, {"object", Kind::Object},
    };
    std::string s = node.str();
    auto it = types.find(s);
    if (it == types.end())
        node.fail("unknown type \"" + s + "\"; expected one of: " + kTypes);
    return it->second;
}

// notification_named tries just these values, so a new Notification has to be added here and in
// to_string before a scenario can name it. The list in parse_notification's message is separate
// text.
constexpr Notification kNotifications[] = {Notification::UnrealInit, Notification::CppModsLoaded, Notification::Update,
                                           Notification::UiInit, Notification::ProgramStart};

// Compares with to_string instead of keeping a second table of names, so the spelling read and the
// spelling shown cannot drift apart.
std::optional<Notification> notification_named(const std::string& name)
{
    for (auto n : kNotifications)
        if (name == to_string(n))
            return n;
    return std::nullopt;
}

Notification parse_notification(const Node& node)
{
    std::string s = node.str();
    if (auto n = notification_named(s))
        return *n;
    node.fail("unknown notification \"" + s +
              "\"; expected one of: on_unreal_init, on_cpp_mods_loaded, on_update, on_ui_init, on_program_start");
}

// A piece of a text: a string, or a code unit (0 to 65535).
void append_text_item(const Node& u, Text& out)
{
    // A string is converted from UTF-8, while a number is taken as the code unit itself. The
    // number form can thus give what valid UTF-8 cannot, such as the lone surrogate 55296
    // (0xD800).
    if (u.is_string())
        out += text_from_utf8(u.str());
    else if (u.is_number())
        out.push_back(static_cast<char16_t>(u.integer(0, 0xFFFF)));
    else
        u.fail(std::string("expected a code unit (0 to 65535), a string or {\"repeat\", \"count\"}, got ") + u.kind());
}

// A string, or {"utf16": [...]} whose items are code units (0 to 65535),
// strings, or {"repeat": string or [items], "count": n}.
Text parse_text(const Node& node)
{
    if (node.is_string())
        return text_from_utf8(node.str());
    if (!node.is_object())
        node.fail(std::string("expected a string or {\"utf16\": [...]}, got ") + node.kind());
    node.expect_keys({"utf16"});
    Node units = node.at("utf16");
    units.expect_array();
    Text out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        Node u = units.at(i);
        if (!u.is_object()) {
            append_text_item(u, out);
        } else {
            u.expect_keys({"repeat", "count"});
            Node what = u.at("repeat");
            // The repeated piece is built once, from one item or a list of them, and then appended
            // count times. A repeat inside a repeat is refused, since append_text_item takes no
            // objects.
            Text piece;
            if (what.is_array()) {
                for (std::size_t k = 0; k < what.size(); ++k)
                    append_text_item(what.at(k), piece);
            } else {
                append_text_item(what, piece);
            }
            Node count = u.at("count");
            auto n = static_cast<std::size_t>(count.integer(0, static_cast<std::int64_t>(kMaxTextUnits)));
            // Dividing the room left avoids the product n * piece.size(), which could overflow.
            // With 10 units left and a piece of 3, 10 / 3 is 3, so a count of 3 passes and 4 is
            // refused. An empty piece is let through first, which also avoids dividing by zero.
            if (!piece.empty() && n > (kMaxTextUnits - out.size()) / piece.size())
                count.fail("text longer than " + std::to_string(kMaxTextUnits) + " code units");
            out.reserve(out.size() + piece.size() * n);
            for (std::size_t k = 0; k < n; ++k)
                out += piece;
        }
        // Checked after each item, so out.size() is within the limit when the next repeat
        // subtracts it from kMaxTextUnits.
        if (out.size() > kMaxTextUnits)
            u.fail("text longer than " + std::to_string(kMaxTextUnits) + " code units");
    }
    return out;
}

// The part after the last '.', ':' or '/', used as the default name of an item:
// "/Game/Data/DT_Zukan.DT_Zukan" gives "DT_Zukan". A path with none of these is returned whole.
std::string short_name(const std::string& path)
{
    auto cut = path.find_last_of(".:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The members that a set of values may name, with their kinds. It serves both the structs of table
// rows and the parameters of functions; find returns a pointer into members, or null for an
// unknown name.
struct ModeledStruct {
    std::vector<Member> members;
    const Member* find(const std::string& name) const
    {
        for (const auto& m : members)
            if (m.name == name)
                return &m;
        return nullptr;
    }
};

// Holds the state of one read: the lookup tables grow as sections are read and are not reset, so a
// Reader serves one document. Call read first and finish once after it.
class Reader {
public:
    explicit Reader(Scenario& out) : m_out(out) {}

    // The order of the sections matters. Mods come before whatever names a mod, the clock before
    // whatever has a time, structs before tables, classes before objects, and all of these before
    // the timeline and the final expectations.
    void read(const Node& root)
    {
        root.expect_keys({"$schema", "name", "description", "targets", "mods", "notifications", "clock", "structs",
                          "classes", "tables", "objects", "timeline", "expect"});
        if (root.has("name"))
            m_out.name = root.at("name").str();
        if (root.has("description"))
            m_out.description = root.at("description").str();
        if (root.has("targets"))
            read_targets(root.at("targets"));
        if (root.has("mods"))
            read_mods(root.at("mods"));
        if (root.has("notifications")) {
            Node list = root.at("notifications");
            list.expect_array();
            // A given list replaces the default notifications instead of adding to them; an empty
            // list leaves none.
            m_out.notifications.clear();
            for (std::size_t i = 0; i < list.size(); ++i)
                m_out.notifications.push_back(parse_notification(list.at(i)));
        }
        // Runs even without a "clock", to set the default deltas. It has to come before the
        // classes, because a "load" time is turned into a frame through m_times.
        read_clock(root.has("clock") ? std::optional<Node>(root.at("clock")) : std::nullopt);
        for_each(root, "structs", [&](const Node& n) { read_struct(n); });
        for_each(root, "classes", [&](const Node& n) { read_class(n); });
        // Declarations first, so that values anywhere may refer to any object.
        for_each(root, "tables", [&](const Node& n) { declare(n, "table"); });
        for_each(root, "objects", [&](const Node& n) { declare(n, "object"); });
        for_each(root, "tables", [&](const Node& n) { read_table(n); });
        for_each(root, "objects", [&](const Node& n) { read_object(n); });
        for_each(root, "timeline", [&](const Node& n) { read_event(n); });
        if (root.has("expect"))
            m_out.expect = read_expectations(root.at("expect"), nullptr);
        // Events may stand in the file in any order of time. The stable sort keeps those of the
        // same frame in file order, and finish needs the timeline sorted by frame.
        std::stable_sort(m_out.timeline.begin(), m_out.timeline.end(),
                         [](const Event& a, const Event& b) { return a.frame < b.frame; });
    }

private:
    // A missing key counts as an empty list, while a value that is not an array is an error.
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

    // Accepts the names in kTargetNames, each at most once. An empty array is refused because an
    // empty targets vector already means every target.
    void read_targets(const Node& list)
    {
        list.expect_array();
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
            if (std::find(m_out.targets.begin(), m_out.targets.end(), t) != m_out.targets.end())
                n.fail("the target " + quote_text(t) + " is listed twice");
            m_out.targets.push_back(t);
        }
    }

    // Collects into locals and stores them at the end. Setting m_out.mods, even to an empty list,
    // is what makes mod_ref check names at once instead of recording them for later.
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
            // The name becomes one folder of a path when the mods are laid out, so separators, a
            // drive colon, "." and ".." would lead to some other folder.
            if (mod.name.find_first_of("/\\:") != std::string::npos || mod.name == "." || mod.name == "..")
                n.at("name").fail("expected a mod folder name, not a path");
            if (!names.insert(mod.name).second)
                n.at("name").fail("mod \"" + mod.name + "\" is listed twice");
            if (n.has("fixture")) {
                mod.fixture = n.at("fixture").nonempty_str();
                if (mod.fixture->find_first_of("/\\:") != std::string::npos || *mod.fixture == "." ||
                    *mod.fixture == "..")
                    n.at("fixture").fail("expected a fixture name, not a path");
            }
            if (n.has("enabled"))
                mod.enabled = n.at("enabled").boolean();
            if (n.has("libraryLoaded")) {
                mod.library_loaded = n.at("libraryLoaded").boolean();
                // library_loaded describes a mod that the host starts, so false is refused
                // together with "enabled": false.
                if (!mod.library_loaded && !mod.enabled)
                    n.at("libraryLoaded").fail("a mod that is not enabled is never loaded; leave out \"libraryLoaded\"");
            }
            if (n.has("folderPath")) {
                Node f = n.at("folderPath");
                mod.folder_path = f.nonempty_str();
                // Checking the template here reports the problem at its JSON path;
                // expand_folder_path would report the same one by throwing, without knowing where
                // it was written.
                if (auto problem = folder_path_problem(*mod.folder_path); !problem.empty())
                    f.fail(problem);
            }
            mod.where = n.where();
            mods.push_back(std::move(mod));
        }
        m_mod_names = names;
        m_out.mods = std::move(mods);
    }

    // Fills m_out.deltas with one entry per frame and then m_times. The forms are an explicit
    // "deltas" list, or one delta repeated for "frames" or for "seconds"; with nothing given, the
    // run has 60 frames of 1/60 s.
    void read_clock(const std::optional<Node>& clock)
    {
        float delta = static_cast<float>(1.0 / 60.0);
        std::optional<std::int64_t> frames;
        std::optional<double> seconds;
        if (clock) {
            clock->expect_keys({"delta", "fps", "frames", "seconds", "deltas"});
            if (clock->has("deltas")) {
                // An explicit list fixes both the length and the pace of the run, so any of the
                // other keys would contradict it.
                for (const char* k : {"delta", "fps", "frames", "seconds"})
                    if (clock->has(k))
                        clock->at(k).fail("\"deltas\" gives the whole run; leave out \"" + std::string(k) + "\"");
                Node list = clock->at("deltas");
                list.expect_array();
                if (list.size() == 0)
                    list.fail("expected at least one delta");
                for (std::size_t i = 0; i < list.size(); ++i)
                    m_out.deltas.push_back(parse_delta(list.at(i)));
                compute_times();
                return;
            }
            if (clock->has("delta") && clock->has("fps"))
                clock->at("fps").fail("give either \"delta\" or \"fps\", not both");
            if (clock->has("frames") && clock->has("seconds"))
                clock->at("seconds").fail("give either \"frames\" or \"seconds\", not both");
            if (clock->has("delta"))
                delta = parse_delta(clock->at("delta"));
            if (clock->has("fps")) {
                double fps = clock->at("fps").number();
                double d = 1.0 / fps;
                // Written as negations so that a NaN fails too. An fps of 0 gives an infinite d,
                // and a tiny fps can give a d too large for a float; both are caught before the
                // cast.
                if (!(fps > 0) || !(d < kFloatOverflow))
                    clock->at("fps").fail("expected a number of frames per second above 0 (1/fps a finite delta)");
                delta = static_cast<float>(d);
            }
            if (clock->has("frames"))
                frames = clock->at("frames").integer(0, static_cast<std::int64_t>(kMaxFrames));
            if (clock->has("seconds")) {
                seconds = clock->at("seconds").number();
                if (!(*seconds >= 0))
                    clock->at("seconds").fail("expected a run length of 0 seconds or more");
                // clock_step adds nothing for a zero or non-finite delta, so the loop below would
                // run to the frame limit and then blame the length of the run.
                if (!(delta > 0) || !std::isfinite(delta))
                    clock->at("seconds").fail("a run length in seconds needs a finite delta above 0");
            }
        }
        if (seconds) {
            double t = 0;
            std::size_t n = 0;
            // Counts the frames needed to reach the asked length, rounding up: with a delta of 0.5
            // and 1.2 seconds, t goes 0, 0.5, 1.0, 1.5 and n ends at 3. Zero seconds gives no
            // frames.
            while (t + kTimeSlack < *seconds) {
                t += clock_step(delta);
                if (++n > kMaxFrames)
                    clock->at("seconds").fail("run longer than " + std::to_string(kMaxFrames) + " frames");
            }
            m_out.deltas.assign(n, delta);
        } else {
            m_out.deltas.assign(static_cast<std::size_t>(frames.value_or(60)), delta);
        }
        compute_times();
    }

    // Seconds, or a non-finite delta written as a string.
    float parse_delta(const Node& n)
    {
        if (n.is_string()) {
            std::string s = n.str();
            if (s == "nan")
                return std::numeric_limits<float>::quiet_NaN();
            if (s == "inf")
                return std::numeric_limits<float>::infinity();
            if (s == "-inf")
                return -std::numeric_limits<float>::infinity();
            n.fail("expected a delta in seconds, or \"nan\", \"inf\" or \"-inf\"; got " + quote_text(s));
        }
        if (!n.is_number())
            n.fail(std::string("expected a delta in seconds, or \"nan\", \"inf\" or \"-inf\"; got ") + n.kind());
        float d = n.float32();
        // A number cannot be negative; a negative infinity has to be written as "-inf", which
        // returned above. It is harmless to the clock because clock_step counts it as 0.
        if (!(d >= 0))
            n.fail("expected a delta of 0 seconds or more (\"-inf\" for a negative infinity)");
        return d;
    }

    void compute_times()
    {
        // m_times[i]: simulated time at the start of frame i; the last entry is the end.
        m_times.assign(1, 0.0);
        // Gives one entry more than there are frames. Deltas of 0.5, inf and 0.5 yield the times
        // 0, 0.5, 0.5 and 1.0: the infinite frame takes no simulated time.
        for (float d : m_out.deltas)
            m_times.push_back(m_times.back() + clock_step(d));
    }

    // Turns a time into a frame index, with the frame count itself standing for "after the last
    // tick". With three deltas of 0.5 the times are 0, 0.5, 1.0 and 1.5: 0.6 gives frame 2, 1.5
    // gives 3, and 1.6 fails. Among frames with equal start times the first is taken.
    std::size_t frame_at(const Node& n, double seconds)
    {
        // Times never decrease: the first frame starting at `seconds` or later.
        auto it = std::lower_bound(m_times.begin(), m_times.end(), seconds,
                                   [](double t, double s) { return t + kTimeSlack < s; });
        if (it != m_times.end())
            return static_cast<std::size_t>(it - m_times.begin());
        std::ostringstream s;
        s << "time " << seconds << " s lies after the end of the run (" << m_times.back()
          << " s); lengthen the clock";
        n.fail(s.str());
    }

    // Structs, classes, tables and objects share one set of names, so that a reference by name has
    // one meaning. Functions are kept apart under "Class:Function".
    void add_name(const Node& at, const std::string& name, const std::string& kind)
    {
        // emplace leaves an existing entry alone, so m_names[name] in the message still gives the
        // kind of the earlier item.
        if (!m_names.emplace(name, kind).second)
            at.fail("the name \"" + name + "\" is already used by a " + m_names[name]);
    }

    // Registers the path as used, so it may run once per item: a second call for the same item
    // would report its own path as a duplicate.
    std::pair<std::string, std::string> name_and_path(const Node& n)
    {
        std::string path = n.at("path").nonempty_str();
        if (!m_paths.insert(path).second)
            n.at("path").fail("the object path \"" + path + "\" is already used");
        std::string name = n.has("name") ? n.at("name").nonempty_str() : short_name(path);
        return {name, path};
    }

    // An absent "load" means loaded at the start. The result holds the time as written;
    // schedule_load turns it into a frame.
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
            l.fail("expected \"start\", \"never\" or a time in seconds, got \"" + s + "\"");
        }
        if (!l.is_number())
            l.fail(std::string("expected \"start\", \"never\" or a time in seconds, got ") + l.kind());
        double t = l.number();
        if (!(t >= 0))
            l.fail("expected a time of 0 seconds or more");
        // Time 0 is the same as "start", so the item is there from the beginning and gets no load
        // event.
        if (t == 0)
            return load;
        return {LoadTime::When::At, t};
    }

    // Start and Never need no event. For a time, a LoadObject event is put in m_loads, apart from
    // the timeline, so that finish can place it ahead of the file's own events in the same frame.
    void schedule_load(const Node& n, const std::string& name, const LoadTime& load)
    {
        if (load.when != LoadTime::When::At)
            return;
        Event e;
        e.type = Event::Type::LoadObject;
        e.target = name;
        e.frame = frame_at(n.at("load"), load.seconds);
        // The event carries the start time of its frame, not the time asked for: with deltas of
        // 0.5, a load at 0.6 runs in frame 2 at 1.0 s.
        e.time = m_times[e.frame];
        e.where = n.at("load").where();
        m_loads.push_back(std::move(e));
    }

    // Reads the members of a struct or the parameters of a function; what is the word for one of
    // them in the messages. Names have to be unique within the list, and an omitted offset stays
    // -1.
    std::vector<Member> read_members(const Node& list, const char* what)
    {
        list.expect_array();
        std::vector<Member> members;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node n = list.at(i);
            n.expect_keys({"name", "type", "offset"});
            Member m;
            m.name = n.at("name").nonempty_str();
            for (const auto& other : members)
                if (other.name == m.name)
                    n.at("name").fail(std::string("the ") + what + " \"" + m.name + "\" is declared twice");
            m.kind = parse_type(n.at("type"));
            if (n.has("offset")) {
                // The upper bound of 1 << 20 (1048576) keeps the value well inside an int32.
                m.offset = static_cast<std::int32_t>(n.at("offset").integer(0, 1 << 20));
                auto align = align_of(m.kind);
                // An int64 at offset 12 is refused, since 12 % 8 is 4, while a 16-byte string may
                // stand at 24 because its alignment is 8.
                if (m.offset % align != 0)
                    n.at("offset").fail("offset " + std::to_string(m.offset) + " is not a multiple of " +
                                        std::to_string(align) + ", the alignment of this type");
            }
            members.push_back(std::move(m));
        }
        return members;
    }

    void read_struct(const Node& n)
    {
        n.expect_keys({"name", "path", "members"});
        StructSpec s;
        std::tie(s.name, s.path) = name_and_path(n);
        add_name(n, s.name, "struct");
        s.members = read_members(n.at("members"), "member");
        // The members are copied here because the next line moves s away.
        m_structs[s.name] = ModeledStruct{s.members};
        m_out.structs.push_back(std::move(s));
    }

    // Besides filling m_out.classes, this registers each function under "Class:Function", which
    // calls, hooks, load events and object references look up later.
    void read_class(const Node& n)
    {
        n.expect_keys({"name", "path", "load", "functions"});
        ClassSpec c;
        std::tie(c.name, c.path) = name_and_path(n);
        // References are split at the first ':', so a colon inside a class name would put the cut
        // in the wrong place. The error points at "path" when the name was derived from it.
        if (c.name.find(':') != std::string::npos)
            n.at(n.has("name") ? "name" : "path").fail("a class name holds no ':' (functions are named \"Class:Function\")");
        add_name(n, c.name, "class");
        c.load = read_load(n);
        schedule_load(n, c.name, c.load);
        if (n.has("functions")) {
            Node list = n.at("functions");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i) {
                Node f = list.at(i);
                f.expect_keys({"name", "params", "load"});
                FunctionSpec fn;
                fn.name = f.at("name").nonempty_str();
                if (fn.name.find(':') != std::string::npos)
                    f.at("name").fail("a function name holds no ':' (functions are named \"Class:Function\")");
                for (const auto& other : c.functions)
                    if (other.name == fn.name)
                        f.at("name").fail("the function \"" + fn.name + "\" is declared twice in this class");
                if (f.has("params"))
                    fn.params = read_members(f.at("params"), "parameter");
                std::string key = c.name + ":" + fn.name;
                if (f.has("load")) {
                    fn.load = read_load(f);
                    schedule_load(f, key, *fn.load);
                    // Remembers that this function may be the target of load and unload events;
                    // read_event refuses the others, which follow their class.
                    m_own_load.insert(key);
                }
                // Has to come before the push_back, which moves fn and its parameters away.
                m_functions[key] = ModeledStruct{fn.params};
                c.functions.push_back(std::move(fn));
            }
        }
        m_classes[c.name] = c.path;
        m_out.classes.push_back(std::move(c));
    }

    // First pass over a table or object: takes its path and name only, so that values read later
    // can refer to items further down. The remaining keys are checked in the second pass.
    void declare(const Node& n, const std::string& kind)
    {
        n.expect_object();
        auto [name, path] = name_and_path(n);
        add_name(n, name, kind);
    }

    // Accepts classes declared in this scenario only; classes are read before objects, so their
    // order in the file does not matter.
    std::string class_ref(const Node& n)
    {
        std::string name = n.nonempty_str();
        if (!m_classes.count(name))
            n.fail("no class named \"" + name + "\" is defined in \"classes\"");
        return name;
    }

    // Second pass over a table, after declare. Row values are typed by the row struct, which
    // therefore has to be known before the rows are read.
    void read_table(const Node& n)
    {
        n.expect_keys({"name", "path", "rowStruct", "load", "rows"});
        TableSpec t;
        // Reads the path and name directly, since name_and_path has already registered the path in
        // declare and would now refuse it.
        t.path = n.at("path").str();
        t.name = n.has("name") ? n.at("name").str() : short_name(t.path);
        Node rs = n.at("rowStruct");
        t.row_struct = rs.nonempty_str();
        auto st = m_structs.find(t.row_struct);
        if (st == m_structs.end())
            rs.fail("no struct named \"" + t.row_struct + "\" is defined in \"structs\"");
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
                        r.at("name").fail("the row \"" + row.name + "\" is declared twice");
                // A row need not give a value for every member; those left out simply have no
                // entry in row.values.
                if (r.has("values"))
                    row.values = read_values(r.at("values"), st->second, "struct \"" + t.row_struct + "\"");
                t.rows.push_back(std::move(row));
            }
        }
        // Lets read_row_expect go from a table's name to the struct that types its rows.
        m_tables[t.name] = t.row_struct;
        m_out.tables.push_back(std::move(t));
    }

    // Second pass over an object, after declare, which is why the path and name are read directly
    // here as well.
    void read_object(const Node& n)
    {
        n.expect_keys({"name", "path", "class", "load"});
        ObjectSpec o;
        o.path = n.at("path").str();
        o.name = n.has("name") ? n.at("name").str() : short_name(o.path);
        o.cls = class_ref(n.at("class"));
        o.load = read_load(n);
        schedule_load(n, o.name, o.load);
        m_objects.insert(o.name);
        m_out.objects.push_back(std::move(o));
    }

    // An object reference: null, a declared name, or "Class:Function".
    std::string object_ref(const Node& n)
    {
        if (n.is_null())
            return {};
        std::string name = n.nonempty_str();
        // Tables and objects were declared before any value is read, so a row may refer to an
        // object that stands later in the file.
        if (m_names.count(name) || m_functions.count(name))
            return name;
        n.fail("no object named \"" + name + "\" is defined (classes, structs, tables, objects, or Class:Function)");
    }

    // Reads a value by the kind of the member it is for, not by the look of the JSON. The ranges
    // passed to integer make the narrowing casts exact: a byte member given 256 is an error and
    // does not become 0.
    Literal read_literal(const Node& n, Kind kind)
    {
        Literal lit;
        lit.kind = kind;
        lit.where = n.where();
        switch (kind) {
        case Kind::Int32:
            lit.value = static_cast<std::int32_t>(n.integer(INT32_MIN, INT32_MAX));
            break;
        case Kind::Int64:
            lit.value = static_cast<std::int64_t>(n.integer());
            break;
        case Kind::Float:
            lit.value = n.float32();
            break;
        case Kind::Bool:
            lit.value = n.boolean();
            break;
        case Kind::Byte:
            lit.value = static_cast<std::uint8_t>(n.integer(0, 255));
            break;
        // A name takes a plain string only, while a string member also takes the {"utf16": [...]}
        // form through parse_text.
        case Kind::Name:
            lit.value = text_from_utf8(n.str());
            break;
        case Kind::String:
            lit.value = parse_text(n);
            break;
        case Kind::Object:
            lit.object_ref = object_ref(n);
            break;
        }
        return lit;
    }

    // Types each value by the member of the same name in layout; owner describes that layout in
    // the message for an unknown key. Members that are not mentioned are left out of the result.
    std::vector<NamedLiteral> read_values(const Node& n, const ModeledStruct& layout, const std::string& owner)
    {
        n.expect_object();
        std::vector<NamedLiteral> out;
        for (const auto& [key, _] : n.value().items()) {
            Node v = n.at(key);
            const Member* m = layout.find(key);
            if (!m) {
                std::string list;
                for (const auto& mm : layout.members)
                    list += (list.empty() ? "" : ", ") + mm.name;
                v.fail("unknown member \"" + key + "\" of " + owner + (list.empty() ? "" : "; expected one of: " + list));
            }
            out.push_back({key, read_literal(v, m->kind)});
        }
        return out;
    }

    // An event is one point in time plus exactly one action. It is appended in file order; read
    // sorts the timeline by frame afterwards.
    void read_event(const Node& n)
    {
        n.expect_keys({"at", "frame", "notify", "load", "unload", "call", "startMod", "uninstallMod", "unloadMod",
                       "expect"});
        Event e;
        e.where = n.where();
        if (n.has("at") && n.has("frame"))
            n.at("frame").fail("give either \"at\" or \"frame\", not both");
        if (n.has("at")) {
            double t = n.at("at").number();
            if (!(t >= 0))
                n.at("at").fail("expected a time of 0 seconds or more");
            e.frame = frame_at(n.at("at"), t);
        } else if (n.has("frame")) {
            // The upper bound is the frame count itself, not one less: that index means after the
            // last tick.
            e.frame = static_cast<std::size_t>(
                n.at("frame").integer(0, static_cast<std::int64_t>(m_out.deltas.size())));
        } else {
            n.fail("an event needs \"at\" (seconds) or \"frame\"");
        }
        // Within bounds for both forms, because m_times has one entry more than deltas. An event
        // given by "at" gets the start time of its frame, not the time written.
        e.time = m_times[e.frame];
        const char* actions[] = {"notify", "load", "unload", "call", "startMod", "uninstallMod", "unloadMod", "expect"};
        int count = 0;
        // Counting first means that the chain below can test the keys one by one without silently
        // ignoring a second action.
        for (const char* a : actions)
            count += n.has(a) ? 1 : 0;
        if (count != 1)
            n.fail("an event needs exactly one of: notify, load, unload, call, startMod, uninstallMod, unloadMod, "
                   "expect");
        if (n.has("notify")) {
            e.type = Event::Type::Notify;
            e.notification = parse_notification(n.at("notify"));
        } else if (n.has("load") || n.has("unload")) {
            bool load = n.has("load");
            Node t = n.at(load ? "load" : "unload");
            e.type = load ? Event::Type::LoadObject : Event::Type::UnloadObject;
            e.target = t.nonempty_str();
            // A function without a load of its own follows its class, so an event that loads or
            // unloads it alone is refused with a hint on how to allow it.
            if (m_functions.count(e.target)) {
                if (!m_own_load.count(e.target))
                    t.fail("the function " + e.target + " loads and unloads with its class " +
                           e.target.substr(0, e.target.find(':')) +
                           "; to load or unload it on its own, give it a \"load\" of its own in its class's "
                           "\"functions\" (\"start\", \"never\" or a time)");
            } else if (!m_names.count(e.target)) {
                t.fail("no object named " + quote_text(e.target) + " is defined");
            }
        } else if (n.has("call")) {
            e.type = Event::Type::Call;
            e.call = read_call(n.at("call"));
        } else if (n.has("expect")) {
            e.type = Event::Type::Expect;
            e.expect = read_expectations(n.at("expect"), nullptr);
        } else {
            const char* key = n.has("startMod") ? "startMod" : n.has("uninstallMod") ? "uninstallMod" : "unloadMod";
            e.type = n.has("startMod")       ? Event::Type::StartMod
                     : n.has("uninstallMod") ? Event::Type::UninstallMod
                                             : Event::Type::UnloadMod;
            e.target = mod_ref(n.at(key));
        }
        m_out.timeline.push_back(std::move(e));
    }

    // Checks a mod name against the "mods" list if there is one. Without a list the name is
    // recorded with its JSON path, and unknown_mod_refs compares it with the Mods folder later.
    std::string mod_ref(const Node& n)
    {
        std::string name = n.nonempty_str();
        if (!m_out.mods)
            m_out.unlisted_mod_refs.emplace_back(name, n.where());
        else if (!m_mod_names.count(name))
            n.fail("no mod named \"" + name + "\" is listed in \"mods\"");
        return name;
    }

    // Works out which class owns the function, then types the arguments and the expected parameter
    // values by that function's parameters. "self" is read first because it can decide the class.
    CallSpec read_call(const Node& n)
    {
        n.expect_keys({"function", "self", "args", "expect"});
        CallSpec c;
        if (n.has("self")) {
            Node s = n.at("self");
            c.self = s.nonempty_str();
            if (!m_names.count(c.self))
                s.fail("no object named \"" + c.self + "\" is defined");
        }
        Node f = n.at("function");
        std::string ref = f.nonempty_str();
        // In the qualified form the class and the function are checked separately, so that the
        // message says which of the two is unknown.
        if (auto colon = ref.find(':'); colon != std::string::npos) {
            c.cls = ref.substr(0, colon);
            c.function = ref.substr(colon + 1);
            if (!m_classes.count(c.cls))
                f.fail("no class named \"" + c.cls + "\" is defined in \"classes\"");
            if (!m_functions.count(ref))
                f.fail("class \"" + c.cls + "\" has no function \"" + c.function + "\"");
        } else {
            c.function = ref;
            // A bare name is tried on the class of "self" first: "Jump" called on an object of
            // class A means "A:Jump" if A declares it, even if other classes have a Jump too.
            std::string self_class = self_class_of(c.self);
            if (!self_class.empty() && m_functions.count(self_class + ":" + ref)) {
                c.cls = self_class;
            } else {
                // Otherwise the name has to be unique among all classes. Keys are split at the
                // first ':', which is exact because neither part may contain one.
                std::vector<std::string> owners;
                for (const auto& [key, _] : m_functions)
                    if (key.substr(key.find(':') + 1) == ref)
                        owners.push_back(key.substr(0, key.find(':')));
                if (owners.empty())
                    f.fail("no class defines a function \"" + ref + "\"");
                if (owners.size() > 1)
                    f.fail("several classes define \"" + ref + "\"; write it as \"Class:" + ref + "\"");
                c.cls = owners[0];
            }
        }
        // at cannot throw here: each branch above has either found this key in m_functions or
        // failed.
        const ModeledStruct& params = m_functions.at(c.cls + ":" + c.function);
        std::string owner = "the parameters of " + c.cls + ":" + c.function;
        if (n.has("args"))
            c.args = read_values(n.at("args"), params, owner);
        if (n.has("expect")) {
            Node x = n.at("expect");
            // The pointer serves only to allow the keys "after" and "bodySaw"; their values are
            // read here, where the parameters are known.
            c.expect = read_expectations(x, &c);
            if (x.has("after"))
                c.after = read_values(x.at("after"), params, owner);
            if (x.has("bodySaw"))
                c.body_saw = read_values(x.at("bodySaw"), params, owner);
        }
        return c;
    }

    // Empty if self is empty or names something other than an object, such as a table. By the time
    // calls are read, m_out.objects is complete.
    std::string self_class_of(const std::string& self)
    {
        for (const auto& o : m_out.objects)
            if (o.name == self)
                return o.cls;
        return {};
    }

    // Shared by the final "expect", the expect events and calls. A non-null call widens the
    // accepted keys by "after" and "bodySaw", so elsewhere those two are errors instead of being
    // ignored.
    Expectations read_expectations(const Node& n, const CallSpec* call)
    {
        if (call)
            n.expect_keys({"log", "absent", "lookups", "after", "bodySaw", "rows", "exports", "tickCallbacks", "hooks"});
        else
            n.expect_keys({"log", "absent", "lookups", "rows", "exports", "tickCallbacks", "hooks"});
        Expectations x;
        if (n.has("log"))
            x.log = read_log(n.at("log"));
        if (n.has("absent"))
            x.absent = read_absent(n.at("absent"));
        if (n.has("lookups")) {
            Node l = n.at("lookups");
            l.expect_keys({"findObject", "functionByName"});
            if (l.has("findObject"))
                x.find_object = read_lookups(l.at("findObject"), "path");
            if (l.has("functionByName"))
                x.function_by_name = read_lookups(l.at("functionByName"), "name");
        }
        if (n.has("rows")) {
            Node list = n.at("rows");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i)
                x.rows.push_back(read_row_expect(list.at(i)));
        }
        if (n.has("exports")) {
            Node list = n.at("exports");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i)
                x.exports.push_back(read_export_expect(list.at(i)));
        }
        if (n.has("tickCallbacks")) {
            Node list = n.at("tickCallbacks");
            list.expect_array();
            // An empty array still sets x.ticks, which keeps "no callbacks expected" apart from
            // "nothing expected about callbacks".
            TickExpect t;
            t.where = list.where();
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string s = list.at(i).str();
                if (s.find('/') == std::string::npos)
                    list.at(i).fail("expected \"owner/name\" of a tick callback, e.g. \"MLoaf/MLoaf_EngineBPScan\"");
                t.callbacks.push_back(s);
            }
            x.ticks = std::move(t);
        }
        if (n.has("hooks")) {
            Node h = n.at("hooks");
            h.expect_object();
            for (const auto& [key, _] : h.value().items()) {
                Node v = h.at(key);
                if (!m_functions.count(key))
                    v.fail("no function \"" + key + "\" is defined; write it as \"Class:Function\"");
                // The lower bound of 0 refuses negative counts. A count of 0 is kept as an
                // expectation of its own.
                x.hooks.push_back({key, v.integer(0), v.where()});
            }
        }
        return x;
    }

    // [items] (exactly these, in order), {"count": n} or {"counts": {item: n}}.
    LookupExpect read_lookups(const Node& n, const char* item)
    {
        LookupExpect x;
        x.where = n.where();
        // The array form leaves x.form at its default, Sequence; an empty array thus expects no
        // lookups.
        if (n.is_array()) {
            for (std::size_t i = 0; i < n.size(); ++i)
                x.sequence.push_back(n.at(i).nonempty_str());
            return x;
        }
        if (!n.is_object())
            n.fail(std::string("expected an array of lookups, {\"count\": n} or {\"counts\": {") + item + ": n}}; got " +
                   n.kind());
        n.expect_keys({"count", "counts"});
        // The two flags are equal when both keys are given or neither is, and both cases are
        // errors.
        if (n.has("count") == n.has("counts"))
            n.fail("expected exactly one of \"count\" or \"counts\"");
        if (n.has("count")) {
            x.form = LookupExpect::Form::Count;
            x.count = n.at("count").integer(0);
            return x;
        }
        x.form = LookupExpect::Form::Counts;
        Node counts = n.at("counts");
        counts.expect_object();
        for (const auto& [key, _] : counts.value().items())
        {
            Node c = counts.at(key);
            x.counts.push_back({key, c.integer(0), c.where()});
        }
        return x;
    }

    // A string is shorthand for a text with a line feed at level 1: "a" becomes u"a\n" with level
    // 1. The object form starts from the same defaults.
    LogLine read_line(const Node& n)
    {
        if (n.is_string())
            return {text_from_utf8(n.str()) + u"\n", 1};
        if (!n.is_object())
            n.fail(std::string("expected a log line: a string, or {\"text\", \"level\", \"lineFeed\"}; got ") +
                   n.kind());
        n.expect_keys({"text", "level", "lineFeed"});
        LogLine e{parse_text(n.at("text")), 1};
        if (n.has("level")) {
            Node l = n.at("level");
            // A null level stands for a line sent without a level, which differs from leaving the
            // key out: that means level 1.
            e.level = l.is_null() ? std::nullopt : std::optional<std::int32_t>(static_cast<std::int32_t>(l.integer(INT32_MIN, INT32_MAX)));
        }
        // The line feed is added unless "lineFeed" is false, so a text that already ends in one
        // would otherwise get a second.
        if (!n.has("lineFeed") || n.at("lineFeed").boolean())
            e.text += u"\n";
        return e;
    }

    // [LINE ...]: a string is a text at any level; the object form may give its level and line feed.
    AbsentExpect read_absent(const Node& list)
    {
        list.expect_array();
        AbsentExpect x;
        x.where = list.where();
        for (std::size_t i = 0; i < list.size(); ++i) {
            Node n = list.at(i);
            AbsentLine line;
            line.where = n.where();
            if (n.is_string()) {
                // Unlike read_line, no line feed is added and no level is set: the defaults of
                // AbsentLine stand for either ending and any level.
                line.text = text_from_utf8(n.str());
            } else if (n.is_object()) {
                n.expect_keys({"text", "level", "lineFeed"});
                line.text = parse_text(n.at("text"));
                if (n.has("level")) {
                    Node l = n.at("level");
                    // Any given "level" narrows the match. With null, level stays empty and
                    // any_level is false, which means lines sent without a level.
                    line.any_level = false;
                    if (!l.is_null())
                        line.level = static_cast<std::int32_t>(l.integer(INT32_MIN, INT32_MAX));
                }
                if (n.has("lineFeed"))
                    line.line_feed = n.at("lineFeed").boolean();
            } else {
                n.fail(std::string("expected a log line: a string, or {\"text\", \"level\", \"lineFeed\"}; got ") +
                       n.kind());
            }
            x.lines.push_back(std::move(line));
        }
        return x;
    }

    // A bare array means the same as {"exact": [...]}. An empty exact list expects that no lines
    // were received.
    LogExpect read_log(const Node& n)
    {
        LogExpect log;
        log.where = n.where();
        Node lines = n;
        if (n.is_object()) {
            n.expect_keys({"exact", "subsequence"});
            if (n.has("exact") == n.has("subsequence"))
                n.fail("expected exactly one of \"exact\" or \"subsequence\"");
            log.exact = n.has("exact");
            lines = n.at(log.exact ? "exact" : "subsequence");
        } else if (!n.is_array()) {
            n.fail(std::string("expected an array of log lines, or {\"exact\": [...]} or {\"subsequence\": [...]}; got ") +
                   n.kind());
        }
        lines.expect_array();
        for (std::size_t i = 0; i < lines.size(); ++i)
            log.lines.push_back(read_line(lines.at(i)));
        return log;
    }

    // The expected values are typed by the table's row struct, so they are read like the values of
    // the row itself. The row name is not looked up among the declared rows.
    RowExpect read_row_expect(const Node& n)
    {
        n.expect_keys({"table", "row", "values"});
        RowExpect r;
        r.where = n.where();
        Node t = n.at("table");
        r.table = t.nonempty_str();
        auto it = m_tables.find(r.table);
        if (it == m_tables.end())
            t.fail("no table named \"" + r.table + "\" is defined in \"tables\"");
        r.row = n.at("row").nonempty_str();
        // at cannot throw: read_table stores a table only after finding its row struct in
        // m_structs, and nothing is removed from there.
        r.values = read_values(n.at("values"), m_structs.at(it->second), "struct \"" + it->second + "\"");
        return r;
    }

    // Looks up the export's layout by name and reads each expected field by the kind the layout
    // gives it. Without "mod" the export is taken from MLoaf_AnimFramework.
    ExportExpect read_export_expect(const Node& n)
    {
        n.expect_keys({"mod", "export", "fields"});
        ExportExpect x;
        x.where = n.where();
        x.mod = n.has("mod") ? mod_ref(n.at("mod")) : "MLoaf_AnimFramework";
        Node e = n.at("export");
        x.export_name = e.nonempty_str();
        const auto* layout = exported_layout(x.export_name);
        if (!layout)
            e.fail("unknown export \"" + x.export_name + "\"; expected one of: " + exported_layout_names());
        Node fields = n.at("fields");
        fields.expect_object();
        for (const auto& [key, _] : fields.value().items()) {
            Node v = fields.at(key);
            const ExportedField* field = nullptr;
            std::string list;
            // The loop goes on after a match, because it also gathers the field names for the
            // error message.
            for (const auto& f : *layout) {
                list += std::string(list.empty() ? "" : ", ") + f.name;
                if (key == f.name)
                    field = &f;
            }
            if (!field)
                v.fail("unknown field \"" + key + "\" of " + x.export_name + "; expected one of: " + list);
            x.fields.push_back(read_field(v, *field));
        }
        return x;
    }

    // The field's kind decides which JSON values are allowed, and form records which of them was
    // given, telling the user of the result which member of FieldExpect to look at.
    FieldExpect read_field(const Node& v, const ExportedField& field)
    {
        using Form = FieldExpect::Form;
        FieldExpect f;
        // Keeps a pointer into the layout, not a copy, so the layout has to outlive the scenario.
        f.field = &field;
        f.where = v.where();
        switch (field.kind) {
        case FieldKind::WString:
            f.form = Form::Text;
            f.text = parse_text(v);
            break;
        case FieldKind::Pointer:
            if (v.is_null()) {
                f.form = Form::Null;
            } else if (v.is_string()) {
                std::string s = v.str();
                // "notNull" is a reserved word here, so an object with that name cannot be
                // expected in a pointer field.
                if (s == "notNull") {
                    f.form = Form::NotNull;
                } else {
                    f.form = Form::Object;
                    f.ref = object_ref(v);
                }
            } else if (v.is_object()) {
                v.expect_keys({"sharedCoreOf"});
                f.form = Form::SharedCoreOf;
                f.ref = mod_ref(v.at("sharedCoreOf"));
            } else {
                v.fail(std::string("expected null, \"notNull\", an object name or {\"sharedCoreOf\": mod}; got ") +
                       v.kind());
            }
            break;
        case FieldKind::HookIds:
            if (v.is_string()) {
                std::string s = v.str();
                if (s == "registered")
                    f.form = Form::HookRegistered;
                else if (s == "unregistered")
                    f.form = Form::HookUnregistered;
                else
                    v.fail("expected \"registered\", \"unregistered\" or a pair [first, second]");
            } else {
                v.expect_array();
                if (v.size() != 2)
                    v.fail("expected a pair [first, second]");
                f.form = Form::HookIds;
                // The explicit size_t selects an element by index; a bare 0 is also a null pointer
                // constant.
                f.ints[0] = v.at(std::size_t{0}).integer(INT32_MIN, INT32_MAX);
                f.ints[1] = v.at(std::size_t{1}).integer(INT32_MIN, INT32_MAX);
            }
            break;
        case FieldKind::Bool:
            f.form = Form::Bool;
            f.flag = v.boolean();
            break;
        case FieldKind::Float:
            f.form = Form::Float;
            // Rounded to float before it is stored as a double, so number is a value that a float
            // field can hold: 0.1 becomes about 0.10000000149.
            f.number = v.float32();
            break;
        case FieldKind::Int32:
            f.form = Form::Int;
            f.ints[0] = v.integer(INT32_MIN, INT32_MAX);
            break;
        case FieldKind::UInt64:
            f.form = Form::Int;
            // The cast keeps the 64 bits but not the value: 18446744073709551615 is stored as -1.
            // Code that reads ints[0] for a UInt64 field has to cast it back.
            f.ints[0] = static_cast<std::int64_t>(v.unsigned_integer());
            break;
        case FieldKind::Words:
            f.form = Form::Words;
            v.expect_array();
            // The count is fixed by the layout, so a shorter or longer array is an error, not a
            // partial expectation.
            if (v.size() != kWordsCount)
                v.fail("expected an array of " + std::to_string(kWordsCount) + " integers");
            for (std::size_t i = 0; i < v.size(); ++i)
                f.words.push_back(v.at(i).unsigned_integer());
            break;
        }
        return f;
    }

public:
    // Completes the timeline once read has sorted it. A second call would add the scheduled loads
    // again, as m_loads is not emptied.
    void finish()
    {
        // Object loads scheduled by "load" run before the timeline's own events of their frame.
        std::vector<Event> merged;
        merged.reserve(m_loads.size() + m_out.timeline.size());
        // merge needs both inputs sorted by frame. The loads were collected in file order of their
        // declarations, which the stable sort keeps within a frame.
        std::stable_sort(m_loads.begin(), m_loads.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
        // For equal frames merge takes from the first range, and that is what puts the loads
        // ahead: a load and a call both in frame 2 come out as load, then call.
        std::merge(m_loads.begin(), m_loads.end(), m_out.timeline.begin(), m_out.timeline.end(),
                   std::back_inserter(merged), [](const Event& a, const Event& b) { return a.frame < b.frame; });
        m_out.timeline = std::move(merged);
    }

private:
    // Belongs to the caller and has to outlive the Reader.
    Scenario& m_out;
    // Start time of each frame plus the end of the run; filled by compute_times, so it is empty
    // until the clock has been read.
    std::vector<double> m_times;
    std::map<std::string, std::string> m_names; // every declared name and its kind
    // Object paths in use by structs, classes, tables and objects together, as no two may share
    // one.
    std::set<std::string> m_paths;
    std::map<std::string, ModeledStruct> m_structs;
    std::map<std::string, std::string> m_classes;   // name -> path
    std::map<std::string, ModeledStruct> m_functions; // "Class:Function" -> parameters
    std::map<std::string, std::string> m_tables;    // name -> row struct
    std::set<std::string> m_objects;
    std::set<std::string> m_own_load; // "Class:Function" of functions with a load of their own
    // Filled only from a "mods" list; mod_ref does not consult it when there is none.
    std::set<std::string> m_mod_names;
    // Load events that come from "load" keys, kept in declaration order until finish.
    std::vector<Event> m_loads;
};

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
    // Gives the byte as 0 to 255, or -1 past the end, so that a missing byte is not taken for a
    // zero byte.
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : -1; };
    auto starts = [&](std::string_view bom) { return text.substr(0, bom.size()) == bom; };
    using namespace std::string_view_literals;
    // The UTF-32 mark has to be tried before the UTF-16 one, because FF FE 00 00 begins with FF
    // FE. The sv suffix keeps the zero bytes, at which a plain C string would end.
    if (starts("\xFF\xFE\x00\x00"sv))
        return "a UTF-32 file (little-endian, with a byte order mark)";
    if (starts("\x00\x00\xFE\xFF"sv))
        return "a UTF-32 file (big-endian, with a byte order mark)";
    if (starts("\xFF\xFE"sv))
        return "a UTF-16 file (little-endian, with a byte order mark)";
    if (starts("\xFE\xFF"sv))
        return "a UTF-16 file (big-endian, with a byte order mark)";
    // Without a mark the four-byte patterns go first: '{' in little-endian UTF-32 is 7B 00 00 00,
    // which would also fit the UTF-16 test on the first two bytes.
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
    // Cuts after the first occurrence of the marker; if the marker is absent, the message is kept
    // whole.
    auto cut = what.find(after);
    std::string text = cut == std::string::npos ? what : what.substr(cut + std::strlen(after));
    auto open = text.find('\'');
    auto close = text.rfind('\'');
    // Takes everything from the first quote to the last as the quoted input. The test close > open
    // skips a message that has a single quote mark.
    if (open != std::string::npos && close > open)
        text = text.substr(0, open) + quote_text(text.substr(open + 1, close - open - 1), '\'') + text.substr(close + 1);
    return text;
}

// Builds the document, refusing a key that an object already holds: JSON
// readers disagree on which of the two counts, so neither does.
class DuplicateKeyCheck {
public:
    // Called by nlohmann's parser for each event, in document order. m_frames mirrors the objects
    // and arrays that are open at that moment, and returning true keeps the value in the document.
    bool operator()(int, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
        case json::parse_event_t::array_start:
            m_frames.push_back({event == json::parse_event_t::object_start, {}, 0, {}});
            break;
        case json::parse_event_t::key: {
            auto& frame = m_frames.back();
            // The key is stored in the frame before the check, so that path() ends with the
            // repeated key itself.
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second)
                throw PathError{path(), "the key " + quote_text(frame.key) + " appears twice in this object"};
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // The closed object or array is itself an item of whatever encloses it, so after the
            // pop the case goes on to count it there.
            m_frames.pop_back();
            [[fallthrough]];
        case json::parse_event_t::value:
            // Moves the enclosing array on to its next item. In {"mods": [{}, {"name": 1, "name":
            // 2}]} the end of the first object sets the index to 1, so the error path is
            // /mods/1/name. After the outermost value no frame is left.
            if (!m_frames.empty() && !m_frames.back().object)
                ++m_frames.back().index;
            break;
        }
        return true;
    }

private:
    // One open object or array: an object uses keys and key, the one being read, while an array
    // uses index, the position of the item being read.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::size_t index;
        std::string key;
    };
    // Builds a JSON Pointer from the open frames, outermost first. Long keys are shortened for
    // display here; the comparison for duplicates uses the full keys.
    std::string path() const
    {
        std::string out;
        for (const auto& f : m_frames)
            out += "/" + (f.object ? escape(shortened(f.key)) : std::to_string(f.index));
        return out;
    }
    // JSON Pointer escaping: "a/b~c" becomes "a~1b~0c", so a slash inside a key is not read as a
    // separator.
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

// These names are what a scenario writes as well as what messages show, since notification_named
// compares with them. Changing one changes the file format.
const char* to_string(Notification notification)
{
    switch (notification) {
    case Notification::UnrealInit:
        return "on_unreal_init";
    case Notification::CppModsLoaded:
        return "on_cpp_mods_loaded";
    case Notification::Update:
        return "on_update";
    case Notification::UiInit:
        return "on_ui_init";
    case Notification::ProgramStart:
        return "on_program_start";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// A JSON path as a message shows it.
std::string place(const std::string& path)
{
    if (path.size() <= kMessagePathLimit)
        return path;
    // keep is the most that is taken from either end, so the result, 2 * keep plus the four
    // characters of "/...", stays under the limit. The limit has to be at least 16, or this
    // unsigned subtraction wraps around.
    const std::size_t keep = kMessagePathLimit / 2 - 8;
    std::size_t head = path.rfind('/', keep);          // whole segments only
    std::size_t tail = path.find('/', path.size() - keep);
    // A cut at position 0 would drop the whole beginning, so a first segment longer than keep is
    // cut in the middle instead. The end is treated likewise if no '/' follows.
    if (head == std::string::npos || head == 0)
        head = keep;
    if (tail == std::string::npos)
        tail = path.size() - keep;
    return path.substr(0, head) + "/..." + path.substr(tail);
}

// Checks the raw bytes first, then the JSON, then the content, so that each error is reported at
// the level where it arises. The label is the file's name in messages and becomes scenario.file.
Scenario read_scenario(std::string_view text, const std::string& label)
{
    // Comes before the NUL check: a UTF-16 file is full of zero bytes, and naming its encoding
    // says more than the position of the first one.
    if (auto encoding = other_encoding(text); !encoding.empty())
        throw ReadError(label + ": " + encoding + "; scenario files are UTF-8");
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        auto [line, column] = line_column(text, nul);
        throw ReadError(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": a NUL byte; scenario files are UTF-8 text, which holds none");
    }
    json document;
    try {
        // DuplicateKeyCheck throws its PathError straight through the parser. Of the nlohmann
        // handlers, parse_error has to precede json::exception, its base class, which would
        // otherwise take the errors that have a position.
        document = json::parse(text.begin(), text.end(), DuplicateKeyCheck{});
    } catch (const PathError& e) {
        throw ReadError(label + ": at " + place(e.path) + ": " + e.message);
    } catch (const json::parse_error& e) {
        // nlohmann reports "[json.exception.parse_error.101] parse error at line L, column C: <what>".
        auto [line, column] = line_column(text, e.byte > 0 ? e.byte - 1 : 0);
        // The position comes from line_column, and nlohmann's own is cut off: the first ": " in
        // its message is the one that follows the column.
        throw ReadError(label + ":" + std::to_string(line) + ":" + std::to_string(column) +
                        ": not valid JSON: " + json_message(e.what(), ": "));
    } catch (const json::exception& e) {
        // E.g. "[json.exception.out_of_range.406] number overflow parsing '1e400'".
        throw ReadError(label + ": not valid JSON: " + json_message(e.what(), "] "));
    }
    Scenario scenario;
    scenario.file = label;
    try {
        // The Reader writes into scenario by reference and is gone when the block ends. An
        // exception from it leaves no half-read scenario behind, as scenario is local.
        Reader reader(scenario);
        reader.read(Node(document, ""));
        reader.finish();
    } catch (const PathError& e) {
        throw ReadError(label + ": at " + place(e.path) + ": " + e.message);
    }
    // The fallback is the file name without its folder and extension: the label "tests/jump.json"
    // gives "jump".
    if (scenario.name.empty())
        scenario.name = path_text(utf8_path(label).stem());
    return scenario;
}

// Refuses whatever is not a regular file before opening it, reads it under a size limit and passes
// the bytes on, with the file's path as the label.
Scenario read_scenario_file(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    const std::string name = path_text(file);
    std::error_code ec;
    // status follows links, so a link to a scenario file is read like the file itself.
    auto status = fs::status(file, ec);
    if (ec)
        throw ReadError(name + ": cannot read the file: " + ec.message());
    if (fs::is_directory(status))
        throw ReadError(name + ": a folder, not a scenario file");
    // Tested before opening, because opening a pipe can block until something writes to it, and a
    // device may have no end.
    if (!fs::is_regular_file(status))
        throw ReadError(name + ": not a regular file (" + file_kind(status) + "); scenario files are regular files");
    // Binary mode keeps the bytes as they are on disk. On Windows, text mode would turn CR LF into
    // LF and shift the offsets.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ReadError(name + ": cannot open the file: " + std::generic_category().message(errno));
    std::string text;
    char buffer[1 << 16];
    // The last block is usually short: read then reports failure, but gcount still holds the
    // bytes. A file of 100000 bytes comes as 65536, then 34464, and the next read yields 0 and
    // ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Checked per block, so text exceeds the limit by at most one buffer before the read is
        // given up. The shift by 20 turns bytes into MiB.
        if (text.size() > kMaxFileBytes)
            throw ReadError(name + ": larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB; not a scenario file");
    }
    // The loop ends the same way at the end of the file and on a read error; bad() tells the
    // second case apart, so a partly read file is not parsed.
    if (in.bad())
        throw ReadError(name + ": cannot read the file: " + std::generic_category().message(errno));
    return read_scenario(text, name);
}

// Names the kind of an entry for messages. The link case needs a status taken without following
// links, as symlink_status gives; fs::status reports what the link points to.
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

std::string path_text(const std::filesystem::path& path)
{
#if defined(_WIN32)
    const auto& native = path.native();
    return display_utf8(Text(native.begin(), native.end()));
#else
    return path.native();
#endif
}

} // namespace sim::scenario
