// The reader's timeline: events at times or frames, and the Blueprint calls among them.
#include <algorithm>
#include <iterator>

#include "scenario/model/keys.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Turns timeline entries into events with one frame, one time and one action each, then puts them
// in order and checks them as a run. read_event resolves names against the symbol table, so the
// world's declarations must be read before it. finish_timeline comes after the last entry: it
// merges in the loads that declarations scheduled, and check_lifetimes walks the result to follow
// what is destroyed and made anew. Errors found while reading are raised at a node; those of the
// walk use the place stored in the event.
class TimelineReader {
public:
    explicit TimelineReader(ReadState& st) : m_st(st), m_out(st.out), m_symbols(st.symbols) {}

    // Settles the frame first, then makes sure there is exactly one action, and only then reads
    // that action's own fields.
    void read_event(const Node& n)
    {
        n.expect_keys({"at", "frame", "notify", "load", "unload", "destroy", "withClass", "collector", "make", "call",
                       "startMod", "uninstallMod", "unloadMod", "reloadMods", "press", "processEvent", "expect"});
        Event e;
        e.where = n.where();
        if (n.has("at") && n.has("frame"))
            n.at("frame").fail("give either \"at\" or \"frame\", not both");
        if (n.has("at")) {
            double t = n.at("at").number();
            // Written as a negation so that NaN fails too; t < 0 would let it through.
            if (!(t >= 0))
                n.at("at").fail("expected a time of 0 seconds or more");
            e.frame = m_st.clock.frame_at(n.at("at"), t);
        } else if (n.has("frame")) {
            // The upper bound is included: with 10 deltas, frames 0 to 10 are accepted.
            e.frame =
                static_cast<std::size_t>(n.at("frame").integer(0, static_cast<std::int64_t>(m_out.deltas.size())));
        } else {
            n.fail("an event needs \"at\" (seconds) or \"frame\"");
        }
        // Taken back from the frame even when "at" was given, so an event's time and frame always
        // agree.
        e.time = m_st.clock.time_at(e.frame);
        // Each action here needs a branch below. One added only to this list would fall into the
        // last branch and be read as an "unloadMod".
        const char* actions[] = {"notify", "load",         "unload",       "destroy",   "make",
                                 "call",   "startMod",     "uninstallMod", "unloadMod", "reloadMods",
                                 "press",  "processEvent", "expect"};
        int count = 0;
        for (const char* a : actions)
            count += n.has(a) ? 1 : 0;
        // With exactly one action present, the order in which the branches below test for them
        // does not matter.
        if (count != 1)
            n.fail("an event needs exactly one of: notify, load, unload, destroy, make, call, startMod, "
                   "uninstallMod, unloadMod, reloadMods, press, processEvent, expect");
        if (n.has("withClass") && !n.has("destroy"))
            n.at("withClass").fail("\"withClass\" belongs to a \"destroy\" event");
        if (n.has("collector") && !n.has("destroy"))
            n.at("collector").fail("\"collector\" belongs to a \"destroy\" event");
        if (n.has("notify")) {
            e.type = Event::Type::Notify;
            e.notification = parse_notification(n.at("notify"));
        } else if (n.has("load") || n.has("unload")) {
            bool load = n.has("load");
            Node t = n.at(load ? "load" : "unload");
            e.type = load ? Event::Type::LoadObject : Event::Type::UnloadObject;
            e.target = t.nonempty_str();
            if (m_symbols.find_function(e.target)) {
                // A function's own load has to be declared in its class; otherwise it has no load
                // state apart from the class's, and the event is refused.
                if (!m_symbols.has_own_load(e.target))
                    t.fail("the function " + shortened(e.target) + " loads and unloads with its class " +
                           shortened(e.target.substr(0, e.target.find(':'))) +
                           "; to load or unload it on its own, give it a \"load\" of its own in its class's "
                           "\"functions\" (\"start\", \"never\" or a time)");
            } else if (!m_symbols.has_name(e.target)) {
                t.fail("no object named " + quote_text(e.target) + " is defined");
            }
        } else if (n.has("destroy") || n.has("make")) {
            bool destroy = n.has("destroy");
            Node t = n.at(destroy ? "destroy" : "make");
            e.type = destroy ? Event::Type::Destroy : Event::Type::Make;
            e.target = t.nonempty_str();
            // kind_of knows functions as well as the other names, so "Door:Open" can be destroyed
            // or made like an object.
            if (m_symbols.kind_of(e.target).empty())
                t.fail("no object named " + quote_text(e.target) +
                       " is defined (classes, structs, tables, objects, or Class:Function)");
            if (n.has("withClass")) {
                e.with_class = n.at("withClass").boolean();
                // An explicit false is accepted on any target. True is limited to objects because
                // destroyed_with looks at the flag for no other kind.
                if (e.with_class && m_symbols.kind_of(e.target) != "object")
                    n.at("withClass").fail("only an object takes its class along");
            }
            if (n.has("collector"))
                e.on_collector = n.at("collector").boolean();
        } else if (n.has("call") || n.has("processEvent")) {
            e.type = Event::Type::Call;
            e.call = read_call(n.at(n.has("call") ? "call" : "processEvent"));
            // Set after the assignment above, which replaces the whole CallSpec. Both keys take
            // the same body and differ only in this flag.
            e.call.process_event = n.has("processEvent");
        } else if (n.has("press")) {
            e.type = Event::Type::PressKey;
            read_press(n.at("press"), e);
        } else if (n.has("reloadMods")) {
            // A false is refused, not ignored: an event that does nothing would still count as an
            // action.
            if (!n.at("reloadMods").boolean())
                n.at("reloadMods").fail("expected true (leave the event out for no reload)");
            e.type = Event::Type::ReloadMods;
        } else if (n.has("expect")) {
            e.type = Event::Type::Expect;
            // No call belongs to a free-standing "expect", hence the null; read_call passes its
            // own CallSpec here.
            e.expect = read_expectations(n.at("expect"), m_st, nullptr);
        } else {
            // Tests the keys in the same order as the choice of type below; keep the two in step,
            // or a target would be read from the wrong key.
            const char* key = n.has("startMod") ? "startMod" : n.has("uninstallMod") ? "uninstallMod" : "unloadMod";
            e.type = n.has("startMod")       ? Event::Type::StartMod
                     : n.has("uninstallMod") ? Event::Type::UninstallMod
                                             : Event::Type::UnloadMod;
            e.target = m_symbols.mod_ref(n.at(key));
        }
        // Appended in the order read. The stable sort in finish_timeline keeps that order among
        // events of one frame.
        m_out.timeline.push_back(std::move(e));
    }

private:
    // "F", or {"key": "F", "modifiers": ["CONTROL"]}: names of RC::Input's keys and modifier keys.
    static void read_press(const Node& n, Event& e)
    {
        // The short form is the key itself; the object form replaces this node with its "key"
        // member. Either way e.target ends as a readable label: F with CONTROL becomes
        // "CONTROL+F".
        Node key = n;
        if (n.value().is_object()) {
            n.expect_keys({"key", "modifiers"});
            key = n.at("key");
            if (n.has("modifiers")) {
                Node list = n.at("modifiers");
                list.expect_array();
                for (std::size_t i = 0; i < list.value().size(); ++i) {
                    Node m = list.at(i);
                    const std::string& name = m.nonempty_str();
                    std::optional<std::uint32_t> bit = modifier_key_bit(name);
                    if (!bit)
                        m.fail("unknown modifier key " + quote_text(name) + "; expected one of: SHIFT, CONTROL, ALT");
                    // Tested before the bit is set, so the second of two SHIFT entries finds it
                    // already there.
                    if (e.modifiers & *bit)
                        m.fail("the modifier key " + name + " is given twice");
                    e.modifiers |= *bit;
                    e.target.append(name).append("+");
                }
            }
        }
        const std::string& name = key.nonempty_str();
        std::optional<std::uint8_t> code = key_code(name);
        if (!code)
            key.fail("unknown key " + quote_text(name) +
                     "; keys are named as the host's RC::Input::Key names them: A to Z, ZERO to NINE, F1 to F24, "
                     "NUM_ZERO to NUM_NINE, SPACE, RETURN, ESCAPE, TAB, LEFT_ARROW, ...");
        e.key = *code;
        e.target.append(name);
    }

    // Settles which class's function is meant, then reads "args", "after" and "bodySaw" against
    // that function's parameters.
    CallSpec read_call(const Node& n)
    {
        n.expect_keys({"function", "self", "args", "expect"});
        CallSpec c;
        if (n.has("self")) {
            Node s = n.at("self");
            c.self = s.nonempty_str();
            if (!m_symbols.has_name(c.self))
                s.fail("no object named " + quote_text(c.self) + " is defined");
        }
        Node f = n.at("function");
        std::string ref = f.nonempty_str();
        // The qualified form names the class outright, and that class must declare the function
        // itself: super classes are not searched here.
        if (auto colon = ref.find(':'); colon != std::string::npos) {
            c.cls = ref.substr(0, colon);
            c.function = ref.substr(colon + 1);
            if (!m_symbols.has_class(c.cls))
                f.fail("no class named " + quote_text(c.cls) + " is defined in \"classes\"");
            if (!m_symbols.find_function(ref))
                f.fail("class " + quote_text(c.cls) + " has no function " + quote_text(c.function));
        } else {
            c.function = ref;
            // The nearest class of self's chain that has it (an object of a
            // derived class has its super classes' functions).
            for (const auto& cls : m_symbols.class_chain(m_symbols.class_of(c.self)))
                if (c.cls.empty() && m_symbols.find_function(cls + ":" + ref))
                    c.cls = cls;
            // Reached without "self", or when no class of its chain has the function. The name
            // alone must then fit exactly one class of the scenario.
            if (c.cls.empty()) {
                std::vector<std::string> owners = m_symbols.classes_defining(ref);
                if (owners.empty())
                    f.fail("no class defines a function " + quote_text(ref));
                // Picking one of several owners would make the call depend on the order of the
                // table, so the scenario has to say which.
                if (owners.size() > 1)
                    f.fail("several classes define " + quote_text(ref) + "; write it as " + quote_text("Class:" + ref));
                c.cls = owners[0];
            }
        }
        // Never null here: each way to this line has found the function under this very key.
        const Layout& params = *m_symbols.find_function(c.cls + ":" + c.function);
        std::string owner = "the parameters of " + c.cls + ":" + c.function;
        if (n.has("args"))
            c.args = read_values(n.at("args"), params, owner, m_symbols);
        if (n.has("expect")) {
            Node x = n.at("expect");
            // The call read so far goes along, already holding its class, function, self and args.
            c.expect = read_expectations(x, m_st, &c);
            if (x.has("after"))
                c.after = read_values(x.at("after"), params, owner, m_symbols);
            if (x.has("bodySaw"))
                c.body_saw = read_values(x.at("bodySaw"), params, owner, m_symbols);
        }
        return c;
    }

    // Beyond these references into the ReadState the reader holds nothing.
    ReadState& m_st;
    Scenario& m_out;
    Symbols& m_symbols;
};

} // namespace

void read_event(const Node& n, ReadState& st)
{
    // A reader for one event is enough, since all that outlasts the call is kept in st.
    TimelineReader(st).read_event(n);
}

namespace {
// Walks the timeline in the order it runs: an object is destroyed only while
// it exists, made anew only once destroyed (and only while what holds it
// exists), and nothing is loaded, unloaded or called, or passed, once it is gone.
void check_lifetimes(ReadState& st)
{
    // Names destroyed at the current point of the walk. Everything declared counts as existing at
    // the start, whatever its load time.
    std::set<std::string> gone;
    auto fail = [](const Event& e, const std::string& message) { throw PathError{e.where, message}; };
    // An empty name passes: a call without "self", a null argument and a target with no container
    // all arrive here as one.
    auto require = [&](const Event& e, const std::string& name, const char* what) {
        if (!name.empty() && gone.count(name))
            fail(e, std::string(what) + " " + quote_text(name) + ", which is destroyed at that time");
    };
    for (const Event& e : st.out.timeline) {
        switch (e.type) {
        case Event::Type::Destroy:
            // Checked before the names are added, or each destroy would trip over its own target.
            require(e, e.target, "destroys");
            for (const auto& name : st.symbols.destroyed_with(e.target, e.with_class))
                gone.insert(name);
            break;
        case Event::Type::Make:
            // The opposite of require: only what is gone can be made.
            if (!gone.count(e.target))
                fail(e, "makes " + quote_text(e.target) + " anew, but it exists at that time; destroy it first");
            // An object whose class is gone cannot come back before the class does.
            require(e, st.symbols.container_of(e.target), "makes it in");
            // Objects and derived classes that went with a class stay gone until each has a "make"
            // of its own.
            gone.erase(e.target);
            // A class is made with its functions.
            if (st.symbols.kind_of(e.target) == "class")
                for (const auto& name : st.symbols.destroyed_with(e.target, false))
                    if (st.symbols.kind_of(name) == "function")
                        gone.erase(name);
            break;
        case Event::Type::LoadObject:
        case Event::Type::UnloadObject:
            require(e, e.target, e.type == Event::Type::LoadObject ? "loads" : "unloads");
            break;
        case Event::Type::Call:
            // destroyed_with lists a class's functions, so this also catches calls to a function
            // whose class was destroyed.
            require(e, e.call.cls + ":" + e.call.function, "calls");
            require(e, e.call.self, "calls a function on");
            for (const auto& a : e.call.args)
                if (a.literal.kind == Kind::Object)
                    require(e, a.literal.object_ref, "passes");
            break;
        default:
            break;
        }
    }
}
} // namespace

// Call it once all events and declarations are read; the loads and the timeline are complete only
// then.
void finish_timeline(ReadState& st)
{
    // Stable, so events of one frame run in the order the scenario lists them.
    std::stable_sort(st.out.timeline.begin(), st.out.timeline.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // Object loads scheduled by "load" run before the timeline's own events of their frame.
    std::vector<Event> merged;
    merged.reserve(st.loads.size() + st.out.timeline.size());
    std::stable_sort(st.loads.begin(), st.loads.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // On equal frames std::merge takes from its first range, which is why the loads are passed
    // first. A load at frame 3 and events at 3 and 5 come out as load 3, event 3, event 5. Both
    // ranges must already be sorted by the same comparison.
    std::merge(st.loads.begin(), st.loads.end(), st.out.timeline.begin(), st.out.timeline.end(),
               std::back_inserter(merged), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    st.out.timeline = std::move(merged);
    // Only meaningful on the merged order: a destroy written later in the scenario may well run
    // earlier.
    check_lifetimes(st);
}

} // namespace sim::scenario
