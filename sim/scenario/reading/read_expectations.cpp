// The reader's expectations: log lines, lines that must be absent, lookups,
// rows, exported fields, tick callbacks and hook counts.
#include "scenario/model/exported_layouts.hpp"
#include "scenario/model/text.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Turns one JSON expectations block into an Expectations value, checking its shape and its
// references without comparing anything to a run. The entry point read() walks the known keys and
// hands each to a helper, which returns a filled structure that usually also keeps the JSON place
// it came from. Functions, tables, objects and mods are looked up in the shared symbol table, so
// they must be declared before a block naming them is read. The first problem found ends the read
// with an error at the offending node.
class ExpectationReader {
public:
    explicit ExpectationReader(ReadState& st) : m_symbols(st.symbols) {}

    Expectations read(const Node& n, const CallSpec* call)
    {
        // The call only selects the key set: "after" and "bodySaw" are accepted for a call and
        // refused elsewhere. This class stores neither of them.
        if (call)
            n.expect_keys({"log", "absent", "lookups", "after", "bodySaw", "rows", "objects", "exports",
                           "tickCallbacks", "hooks", "processEventCallbacks"});
        else
            n.expect_keys({"log", "absent", "lookups", "rows", "objects", "exports", "tickCallbacks", "hooks",
                           "processEventCallbacks"});
        // A key that is missing leaves its member as constructed here, so each section below is
        // optional on its own.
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
        if (n.has("objects")) {
            Node list = n.at("objects");
            list.expect_array();
            for (std::size_t i = 0; i < list.size(); ++i)
                x.objects.push_back(read_object_expect(list.at(i)));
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
            // Filled locally and assigned after the loop, so a present but empty list still sets
            // x.ticks, unlike a missing key.
            TickExpect t;
            t.where = list.where();
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::string s = list.at(i).str();
                // Only the presence of a slash is checked; the two parts are neither split nor
                // looked up.
                if (s.find('/') == std::string::npos)
                    list.at(i).fail("expected \"owner/name\" of a tick callback, e.g. \"MLoaf/MLoaf_EngineBPScan\"");
                t.callbacks.push_back(s);
            }
            x.ticks = std::move(t);
        }
        if (n.has("processEventCallbacks")) {
            Node p = n.at("processEventCallbacks");
            p.expect_keys({"registered", "runs", "prevented"});
            ProcessEventExpect pe;
            if (p.has("registered")) {
                Node list = p.at("registered");
                list.expect_array();
                pe.registered_where = list.where();
                // Engaged before the loop so that an empty array becomes an empty list, which
                // stays distinct from a missing "registered" key.
                pe.registered.emplace();
                for (std::size_t i = 0; i < list.size(); ++i)
                    pe.registered->push_back(callback_name(list.at(i)));
            }
            // "runs" and "prevented" take the three lookup forms; the last argument is only
            // wording for the error message.
            if (p.has("runs"))
                pe.runs = read_lookups(p.at("runs"), "\"owner/name\"");
            if (p.has("prevented"))
                pe.prevented = read_lookups(p.at("prevented"), "\"owner/name\"");
            x.process_events = std::move(pe);
        }
        if (n.has("hooks")) {
            Node h = n.at("hooks");
            h.expect_object();
            for (const auto& [key, _] : h.value().items()) {
                // items() supplies just the key; fetching the value through the node gives v its
                // own place, which both the error and the stored entry use.
                Node v = h.at(key);
                // The key must match a declared "Class:Function" exactly, so a function's short
                // name alone is refused.
                if (!m_symbols.find_function(key))
                    v.fail("no function " + quote_text(key) + " is defined; write it as \"Class:Function\"");
                x.hooks.push_back({key, v.integer(0), v.where()});
            }
        }
        return x;
    }

private:
    // A ProcessEvent callback as "owner/name" (its FCallbackOptions' names).
    static std::string callback_name(const Node& n)
    {
        std::string s = n.str();
        if (s.find('/') == std::string::npos)
            n.fail("expected \"owner/name\" of a ProcessEvent callback, e.g. \"LanternMod/keep broken lanterns lit\"");
        return s;
    }

    // [items] (exactly these, in order), {"count": n} or {"counts": {item: n}}.
    LookupExpect read_lookups(const Node& n, const char* item)
    {
        // The form is set explicitly only for the two object forms; an array keeps the default
        // form and fills the sequence.
        LookupExpect x;
        x.where = n.where();
        // Order and duplicates are kept: ["A", "B", "A"] gives three entries. An empty array gives
        // an empty sequence, while an empty string as an item is refused.
        if (n.is_array()) {
            for (std::size_t i = 0; i < n.size(); ++i)
                x.sequence.push_back(n.at(i).nonempty_str());
            return x;
        }
        // Tested before expect_keys so that a number or a string gets a message listing all three
        // accepted forms.
        if (!n.is_object())
            n.fail(std::string("expected an array of lookups, {\"count\": n} or {\"counts\": {") + item +
                   ": n}}; got " + n.kind());
        n.expect_keys({"count", "counts"});
        // The two has() results are equal both when neither key is given and when both are, so
        // this one test refuses both cases.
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
        // No item can occur twice here, because parse_document already refuses a repeated key in
        // an object. An empty object passes and adds no counts.
        for (const auto& [key, _] : counts.value().items()) {
            Node c = counts.at(key);
            x.counts.push_back({key, c.integer(0), c.where()});
        }
        return x;
    }

    LogLine read_line(const Node& n)
    {
        // The short form means level 1 with a line feed: "ready" becomes the text "ready\n" at
        // level 1.
        if (n.is_string())
            return {text_from_utf8(n.str()) + u"\n", 1};
        if (!n.is_object())
            n.fail(std::string("expected a log line: a string, or {\"text\", \"level\", \"lineFeed\"}; got ") +
                   n.kind());
        n.expect_keys({"text", "level", "lineFeed"});
        // Level 1 is the starting value, so the object form without "level" matches what a plain
        // string gives.
        LogLine e{parse_text(n.at("text")), 1};
        if (n.has("level")) {
            Node l = n.at("level");
            // An explicit null stores no level, which differs from leaving the key out (level 1).
            // The narrowing cast loses nothing, since integer() has already held the value to the
            // 32-bit range.
            e.level = l.is_null()
                          ? std::nullopt
                          : std::optional<std::int32_t>(static_cast<std::int32_t>(l.integer(INT32_MIN, INT32_MAX)));
        }
        // A missing "lineFeed" counts as true; only an explicit false leaves the text without its
        // final newline.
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
                // Unlike read_line, no newline is added and no level is assumed, so a plain string
                // constrains the text alone.
                line.text = text_from_utf8(n.str());
            } else if (n.is_object()) {
                n.expect_keys({"text", "level", "lineFeed"});
                line.text = parse_text(n.at("text"));
                if (n.has("level")) {
                    Node l = n.at("level");
                    // Cleared before the null test to keep three cases apart: no "level" key
                    // leaves any_level alone, null clears it without giving a level, and a number
                    // clears it and sets the level.
                    line.any_level = false;
                    if (!l.is_null())
                        line.level = static_cast<std::int32_t>(l.integer(INT32_MIN, INT32_MAX));
                }
                // Recorded as a separate flag instead of being appended to the text; without the
                // key the flag keeps its default.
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

    LogExpect read_log(const Node& n)
    {
        LogExpect log;
        log.where = n.where();
        // Starts as the block itself, which is right for the bare array form; the object form
        // replaces it with the array under its key. A bare array also leaves log.exact at its
        // default.
        Node lines = n;
        if (n.is_object()) {
            n.expect_keys({"exact", "subsequence"});
            if (n.has("exact") == n.has("subsequence"))
                n.fail("expected exactly one of \"exact\" or \"subsequence\"");
            log.exact = n.has("exact");
            lines = n.at(log.exact ? "exact" : "subsequence");
        } else if (!n.is_array()) {
            n.fail(
                std::string("expected an array of log lines, or {\"exact\": [...]} or {\"subsequence\": [...]}; got ") +
                n.kind());
        }
        // Needed for the object form, where the value under "exact" or "subsequence" has not had
        // its type checked yet.
        lines.expect_array();
        for (std::size_t i = 0; i < lines.size(); ++i)
            log.lines.push_back(read_line(lines.at(i)));
        return log;
    }

    RowExpect read_row_expect(const Node& n)
    {
        n.expect_keys({"table", "row", "values"});
        RowExpect r;
        r.where = n.where();
        Node t = n.at("table");
        r.table = t.nonempty_str();
        // The lookup yields the name of the table's row struct, which then selects the layout the
        // values are read against.
        const std::string* row_struct = m_symbols.find_table(r.table);
        if (!row_struct)
            t.fail("no table named " + quote_text(r.table) + " is defined in \"tables\"");
        r.row = n.at("row").nonempty_str();
        // The struct lookup is dereferenced directly, which relies on tables being registered only
        // with a declared row struct.
        r.values = read_values(n.at("values"), *m_symbols.find_struct(*row_struct), "struct " + quote_text(*row_struct),
                               m_symbols);
        return r;
    }

    ObjectExpect read_object_expect(const Node& n)
    {
        n.expect_keys({"object", "values"});
        ObjectExpect o;
        o.where = n.where();
        Node obj = n.at("object");
        o.object = obj.nonempty_str();
        // Compares the kind, not mere existence: a class, table or struct of that name is refused
        // too.
        if (m_symbols.kind_of(o.object) != "object")
            obj.fail("no object named " + quote_text(o.object) + " is defined in \"objects\"");
        std::string cls = m_symbols.class_of(o.object);
        // The layout holds the super classes' properties as well, so inherited ones can be named
        // in "values".
        o.values = read_values(n.at("values"), m_symbols.class_properties(cls), "class " + quote_text(cls), m_symbols);
        return o;
    }

    ExportExpect read_export_expect(const Node& n)
    {
        n.expect_keys({"mod", "export", "fields"});
        ExportExpect x;
        x.where = n.where();
        // The default name is used as it stands; only a "mod" given in the file goes through
        // mod_ref.
        x.mod = n.has("mod") ? m_symbols.mod_ref(n.at("mod")) : "MLoaf_AnimFramework";
        Node e = n.at("export");
        x.export_name = e.nonempty_str();
        const auto* layout = exported_layout(x.export_name);
        if (!layout)
            e.fail("unknown export " + quote_text(x.export_name) + "; expected one of: " + exported_layout_names());
        Node fields = n.at("fields");
        fields.expect_object();
        for (const auto& [key, _] : fields.value().items()) {
            Node v = fields.at(key);
            const ExportedField* field = nullptr;
            std::string list;
            // The scan goes on after a match because it also builds the list of field names for
            // the error below.
            for (const auto& f : layout->fields) {
                list.append(list.empty() ? "" : ", ").append(f.name);
                if (key == f.name)
                    field = &f;
            }
            // fail() must not return here, as the next statement dereferences the field.
            if (!field)
                v.fail("unknown field " + quote_text(key) + " of " + x.export_name + "; expected one of: " + list);
            x.fields.push_back(read_field(v, *field));
        }
        return x;
    }

    FieldExpect read_field(const Node& v, const ExportedField& field)
    {
        using Form = FieldExpect::Form;
        FieldExpect f;
        // Stores a pointer into the export's layout, not a copy, so that layout must outlive the
        // expectation.
        f.field = &field;
        f.where = v.where();
        // The declared kind of the field, not the JSON type, decides which forms are accepted. A
        // new kind needs a case here, or its value would be returned unread.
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
                // "notNull" is a reserved word at this point, so an object with that name cannot
                // be referred to by a pointer field.
                if (s == "notNull") {
                    f.form = Form::NotNull;
                } else {
                    f.form = Form::Object;
                    f.ref = m_symbols.object_ref(v);
                }
            } else if (v.is_object()) {
                v.expect_keys({"sharedCoreOf"});
                f.form = Form::SharedCoreOf;
                f.ref = m_symbols.mod_ref(v.at("sharedCoreOf"));
            } else {
                v.fail(std::string("expected null, \"notNull\", an object name or {\"sharedCoreOf\": mod}; got ") +
                       v.kind());
            }
            break;
        case FieldKind::HookIds:
            // A string states only whether the hook is registered; the array form gives the exact
            // two ids.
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
                // The index is typed because a literal 0 is also a null pointer constant, while
                // at() takes keys as well as indexes.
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
            f.number = v.float32();
            break;
        case FieldKind::Int32:
            f.form = Form::Int;
            f.ints[0] = v.integer(INT32_MIN, INT32_MAX);
            break;
        case FieldKind::UInt64:
            f.form = Form::Int;
            // Shares the signed slot and Form::Int with Int32, so values above the int64 maximum
            // turn negative: 18446744073709551615 is stored as -1. Code that uses it must check
            // the field's kind and cast back to unsigned.
            f.ints[0] = static_cast<std::int64_t>(v.unsigned_integer());
            break;
        case FieldKind::Words:
            f.form = Form::Words;
            v.expect_array();
            // Checked before the loop, so the list of words always has exactly kWordsCount entries
            // once this case ends.
            if (v.size() != kWordsCount)
                v.fail("expected an array of " + std::to_string(kWordsCount) + " integers");
            for (std::size_t i = 0; i < v.size(); ++i)
                f.words.push_back(v.at(i).unsigned_integer());
            break;
        }
        return f;
    }

    // Not const, because mod_ref may note a mod name in the table for a later check.
    Symbols& m_symbols;
};

} // namespace

Expectations read_expectations(const Node& n, ReadState& st, const CallSpec* call)
{
    // The reader lives for this one call and keeps nothing between blocks; whatever lasts is in
    // the returned value or in the symbols of st.
    return ExpectationReader(st).read(n, call);
}

} // namespace sim::scenario
