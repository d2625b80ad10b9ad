// The reader's timeline: events at times or frames, and the Blueprint calls among them.
#include <algorithm>
#include <iterator>

#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

class TimelineReader {
public:
    explicit TimelineReader(ReadState& st) : m_st(st), m_out(st.out), m_symbols(st.symbols) {}

    void read_event(const Node& n)
    {
        n.expect_keys(
            {"at", "frame", "notify", "load", "unload", "call", "startMod", "uninstallMod", "unloadMod", "expect"});
        Event e;
        e.where = n.where();
        if (n.has("at") && n.has("frame"))
            n.at("frame").fail("give either \"at\" or \"frame\", not both");
        if (n.has("at")) {
            double t = n.at("at").number();
            if (!(t >= 0))
                n.at("at").fail("expected a time of 0 seconds or more");
            e.frame = m_st.clock.frame_at(n.at("at"), t);
        } else if (n.has("frame")) {
            e.frame =
                static_cast<std::size_t>(n.at("frame").integer(0, static_cast<std::int64_t>(m_out.deltas.size())));
        } else {
            n.fail("an event needs \"at\" (seconds) or \"frame\"");
        }
        e.time = m_st.clock.time_at(e.frame);
        const char* actions[] = {"notify", "load", "unload", "call", "startMod", "uninstallMod", "unloadMod", "expect"};
        int count = 0;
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
            if (m_symbols.find_function(e.target)) {
                if (!m_symbols.has_own_load(e.target))
                    t.fail("the function " + e.target + " loads and unloads with its class " +
                           e.target.substr(0, e.target.find(':')) +
                           "; to load or unload it on its own, give it a \"load\" of its own in its class's "
                           "\"functions\" (\"start\", \"never\" or a time)");
            } else if (!m_symbols.has_name(e.target)) {
                t.fail("no object named " + quote_text(e.target) + " is defined");
            }
        } else if (n.has("call")) {
            e.type = Event::Type::Call;
            e.call = read_call(n.at("call"));
        } else if (n.has("expect")) {
            e.type = Event::Type::Expect;
            e.expect = read_expectations(n.at("expect"), m_st, nullptr);
        } else {
            const char* key = n.has("startMod") ? "startMod" : n.has("uninstallMod") ? "uninstallMod" : "unloadMod";
            e.type = n.has("startMod")       ? Event::Type::StartMod
                     : n.has("uninstallMod") ? Event::Type::UninstallMod
                                             : Event::Type::UnloadMod;
            e.target = m_symbols.mod_ref(n.at(key));
        }
        m_out.timeline.push_back(std::move(e));
    }

private:
    CallSpec read_call(const Node& n)
    {
        n.expect_keys({"function", "self", "args", "expect"});
        CallSpec c;
        if (n.has("self")) {
            Node s = n.at("self");
            c.self = s.nonempty_str();
            if (!m_symbols.has_name(c.self))
                s.fail("no object named \"" + c.self + "\" is defined");
        }
        Node f = n.at("function");
        std::string ref = f.nonempty_str();
        if (auto colon = ref.find(':'); colon != std::string::npos) {
            c.cls = ref.substr(0, colon);
            c.function = ref.substr(colon + 1);
            if (!m_symbols.has_class(c.cls))
                f.fail("no class named \"" + c.cls + "\" is defined in \"classes\"");
            if (!m_symbols.find_function(ref))
                f.fail("class \"" + c.cls + "\" has no function \"" + c.function + "\"");
        } else {
            c.function = ref;
            std::string self_class = m_symbols.class_of(c.self);
            if (!self_class.empty() && m_symbols.find_function(self_class + ":" + ref)) {
                c.cls = self_class;
            } else {
                std::vector<std::string> owners = m_symbols.classes_defining(ref);
                if (owners.empty())
                    f.fail("no class defines a function \"" + ref + "\"");
                if (owners.size() > 1)
                    f.fail("several classes define \"" + ref + "\"; write it as \"Class:" + ref + "\"");
                c.cls = owners[0];
            }
        }
        const Layout& params = *m_symbols.find_function(c.cls + ":" + c.function);
        std::string owner = "the parameters of " + c.cls + ":" + c.function;
        if (n.has("args"))
            c.args = read_values(n.at("args"), params, owner, m_symbols);
        if (n.has("expect")) {
            Node x = n.at("expect");
            c.expect = read_expectations(x, m_st, &c);
            if (x.has("after"))
                c.after = read_values(x.at("after"), params, owner, m_symbols);
            if (x.has("bodySaw"))
                c.body_saw = read_values(x.at("bodySaw"), params, owner, m_symbols);
        }
        return c;
    }

    ReadState& m_st;
    Scenario& m_out;
    Symbols& m_symbols;
};

} // namespace

void read_event(const Node& n, ReadState& st)
{
    TimelineReader(st).read_event(n);
}

void finish_timeline(ReadState& st)
{
    std::stable_sort(st.out.timeline.begin(), st.out.timeline.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    // Object loads scheduled by "load" run before the timeline's own events of their frame.
    std::vector<Event> merged;
    merged.reserve(st.loads.size() + st.out.timeline.size());
    std::stable_sort(st.loads.begin(), st.loads.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    std::merge(st.loads.begin(), st.loads.end(), st.out.timeline.begin(), st.out.timeline.end(),
               std::back_inserter(merged), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    st.out.timeline = std::move(merged);
}

} // namespace sim::scenario
