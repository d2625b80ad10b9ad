#pragma once
// A scenario as the reader hands it to the runner: plain data, every reference
// checked, every value typed by the member it is for. Nothing here belongs to
// the host; the runner binds it to the host's world. `where` fields hold the
// JSON path of the item in its file, for messages.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <utility>
#include <vector>

#include "scenario/model/exported_layouts.hpp"

namespace sim::scenario {

// A text as the host holds it: UTF-16 code units, unpaired surrogates and U+0000 included.
using Text = std::u16string;

// The kinds of members the stand-in models.
enum class Kind { Int32, Int64, Float, Bool, Byte, Name, String, Object };

// Size and alignment of a member of that kind, in bytes.
constexpr std::int32_t size_of(Kind kind)
{
    switch (kind) {
    case Kind::Int32:
    case Kind::Float:
        return 4;
    case Kind::Bool:
    case Kind::Byte:
        return 1;
    case Kind::Int64:
    case Kind::Name:
    case Kind::Object:
        return 8;
    case Kind::String:
        return 16;
    }
    return 0;
}
constexpr std::int32_t align_of(Kind kind)
{
    return kind == Kind::String ? 8 : size_of(kind);
}

// The host's notifications to its mods.
enum class Notification { UnrealInit, CppModsLoaded, Update, UiInit, ProgramStart };
// "on_unreal_init", ...: the name a scenario writes.
const char* to_string(Notification notification);

// A value written for a member of a known kind, objects aside: a name (an
// FName's text) or a string is its text.
using Scalar = std::variant<std::monostate, std::int32_t, std::int64_t, float, bool, std::uint8_t, Text>;

// A value written in a scenario for a member of a known kind. An object
// member holds a reference by name (empty for null).
struct Literal {
    Kind kind = Kind::Int32;
    Scalar value;           // everything but objects
    std::string object_ref; // objects: the referenced name, empty for null
    std::string where;
};

struct Member {
    std::string name;
    Kind kind = Kind::Int32;
    std::int32_t offset = -1; // -1: next aligned offset
    // Set: a member of a type the stand-in does not model (the dump's type
    // name, "ArrayProperty"): only a span of `size` bytes, which takes no value.
    std::string not_modelled;
    std::int32_t size = 0;      // not modelled: its bytes
    std::uint32_t bit_mask = 0; // a bool of a bit field (not modelled): its bit; bit fields share a byte
    bool is_return = false;     // a function's return value (ReturnValue)
    std::string where;          // its JSON path
};

// The bytes a member takes.
inline std::int32_t size_of(const Member& m)
{
    return m.not_modelled.empty() ? size_of(m.kind) : m.size;
}

struct NamedLiteral {
    std::string member;
    Literal literal;
};

// When an object becomes findable: at the start, at a time, or never (until an event loads it).
struct LoadTime {
    enum class When { Start, At, Never } when = When::Start;
    double seconds = 0;
};

struct ModSpec {
    std::string name;
    std::optional<std::string> fixture; // library from <fixtures>/<fixture>/main.dll
    bool enabled = true;
    // false: the host records the mod as started, but no library is loaded
    // from the folder its record names.
    bool library_loaded = true;
    // The folder path the host's record names, as a template: {folder} (the
    // folder the mod was laid out in, with the platform's separators),
    // {folder:/} (the same with forward slashes), {sep} (the platform's
    // separator), {drive} (the folder's drive and colon; empty where paths
    // have no drive). Empty: the folder as laid out.
    std::optional<std::string> folder_path;
    std::string where;
};

struct FunctionSpec {
    std::string name;
    std::vector<Member> params;
    // Set: the function loads and unloads on its own, and is findable while
    // both it and its class are loaded. Unset: it loads with its class.
    std::optional<LoadTime> load;
    std::int32_t size = 0; // of its parameter block, at least (imported: derived from the parameters)
};

struct ClassSpec {
    std::string name;
    std::string path;
    std::string super;       // an engine class ("Actor", ...); empty: Object, or super_class
    std::string super_class; // a class of the scenario (or imported), declared before this one; empty: none
    std::vector<FunctionSpec> functions;
    // Every object of the class holds them: placed by the stand-in after the
    // object's own members, or (imported) at the offsets of the game.
    std::vector<Member> properties;
    LoadTime load;
    std::int32_t size = 0; // of its objects' properties, at least (imported: the end of the last)
};

struct StructSpec {
    std::string name;
    std::string path;
    std::string super; // a struct declared before it; empty: none
    std::vector<Member> members;
    std::int32_t size = 0; // at least (imported: derived from the members)
};

// An enum of a world file: its values by name. The stand-in makes no enum
// objects; members that name an enum are not modelled.
struct EnumSpec {
    std::string name;
    std::string path;
    std::vector<std::pair<std::string, std::int64_t>> values;
};

struct RowSpec {
    std::string name;
    std::vector<NamedLiteral> values;
};

struct TableSpec {
    std::string name;
    std::string path;
    std::string row_struct; // a StructSpec name
    std::vector<RowSpec> rows;
    LoadTime load;
};

struct ObjectSpec {
    std::string name;
    std::string path;
    std::string cls;                  // a ClassSpec name
    std::string outer;                // a class, a struct or an object declared before it; empty: none
    std::vector<NamedLiteral> values; // of its class's properties
    LoadTime load;
};

// A text as a log device receives it, with its level (none for a device call without one).
struct LogLine {
    Text text;
    std::optional<std::int32_t> level;
    bool operator==(const LogLine&) const = default;
};

// Log expectations compare whole received texts: the message, its line feed and its level.
struct LogExpect {
    bool exact = true; // otherwise the lines must appear as a subsequence
    std::vector<LogLine> lines;
    std::string where;
};

// Lines that must not be in the received log. A line matches a received text
// equal to its text with or without a closing line feed (with "lineFeed"
// given: exactly as written), at any level unless a level is given.
struct AbsentLine {
    Text text;
    std::optional<bool> line_feed;
    bool any_level = true;
    std::optional<std::int32_t> level; // when !any_level; nullopt: sent without a level
    std::string where;
};

struct AbsentExpect {
    std::vector<AbsentLine> lines;
    std::string where;
};

// Property values of an object.
struct ObjectExpect {
    std::string object;
    std::vector<NamedLiteral> values;
    std::string where;
};

struct RowExpect {
    std::string table;
    std::string row;
    std::vector<NamedLiteral> values;
    std::string where;
};

// A field of an object that a mod exports.
struct FieldExpect {
    enum class Form {
        Text,
        Null,
        Object,
        SharedCoreOf,
        NotNull,
        HookIds,
        HookRegistered,
        HookUnregistered,
        Bool,
        Float,
        Int,
        Words
    };
    const ExportedField* field = nullptr; // in the export's layout
    Form form = Form::Null;
    sim::scenario::Text text;
    std::string ref; // Object: a scenario name; SharedCoreOf: a mod name
    std::int64_t ints[2] = {0, 0};
    bool flag = false;
    double number = 0;
    std::vector<std::uint64_t> words;
    std::string where;
};

struct ExportExpect {
    std::string mod;
    std::string export_name; // Get_Brio_Anim_CORE or Get_Brio_CORE
    std::vector<FieldExpect> fields;
    std::string where;
};

struct TickExpect {
    std::vector<std::string> callbacks; // "owner/name", in registration order
    std::string where;
};

struct HookCountExpect {
    std::string function; // "Class:Function"
    std::int64_t count = 0;
    std::string where;
};

// The lookups mods asked of the host: FindObject paths or GetFunctionByName names.
struct LookupExpect {
    enum class Form { Sequence, Count, Counts } form = Form::Sequence;
    std::vector<std::string> sequence; // Sequence: exactly these, in order
    std::int64_t count = 0;            // Count: this many in all
    struct ItemCount {
        std::string item;
        std::int64_t count;
        std::string where;
    };
    std::vector<ItemCount> counts; // Counts: each item this many times, others free
    std::string where;
};

// The ProcessEvent callbacks: those registered ("owner/name", exactly, in
// registration order), and their runs and the runs that prevented the original
// call, each as lookups are expected.
struct ProcessEventExpect {
    std::optional<std::vector<std::string>> registered;
    std::string registered_where;
    std::optional<LookupExpect> runs;
    std::optional<LookupExpect> prevented;
};

struct Expectations {
    std::optional<LogExpect> log;
    std::optional<AbsentExpect> absent;
    std::optional<LookupExpect> find_object;      // FindObject paths
    std::optional<LookupExpect> function_by_name; // GetFunctionByName names
    std::vector<RowExpect> rows;
    std::vector<ObjectExpect> objects;
    std::vector<ExportExpect> exports;
    std::optional<TickExpect> ticks;
    std::vector<HookCountExpect> hooks;
    std::optional<ProcessEventExpect> process_events;
};

struct CallSpec {
    std::string cls;      // ClassSpec name owning the function
    std::string function; // function name
    std::string self;     // object the function is called on; empty for none
    std::vector<NamedLiteral> args;
    Expectations expect;                // its log covers the lines of this call only
    std::vector<NamedLiteral> after;    // parameter values after the call
    std::vector<NamedLiteral> body_saw; // parameter values the function's body saw
    bool process_event = false;         // through UObject::ProcessEvent (its callbacks around the call)
};

struct Event {
    enum class Type {
        Notify,
        LoadObject,
        UnloadObject,
        Destroy,
        Make,
        Call,
        StartMod,
        UninstallMod,
        UnloadMod,
        ReloadMods, // the host's re-install of every mod
        PressKey,
        Expect
    };
    Type type = Type::Expect;
    std::size_t frame = 0; // runs before that frame's tick; the frame count: after the last tick
    double time = 0;       // simulated seconds when it runs
    Notification notification = Notification::UnrealInit;
    std::string target;        // object or mod name; PressKey: the key as written, "CONTROL+F"
    bool with_class = false;   // Destroy: an object takes its class along
    bool on_collector = false; // Destroy: the delete listeners are told on the collector's thread
    CallSpec call;
    std::uint8_t key = 0;        // PressKey: the host's key code
    std::uint32_t modifiers = 0; // PressKey: the modifier keys held, one bit per key as the host sets them
    Expectations expect;
    std::string where;
};

// The simulated seconds a frame's delta adds to the scenario's clock: a
// non-finite delta (NaN, an infinity) adds none, so later times stay finite.
inline double clock_step(float delta)
{
    return std::isfinite(delta) ? static_cast<double>(delta) : 0.0;
}

struct Scenario {
    std::string file; // as given on the command line, or "<default story>"
    std::string name;
    std::string description;
    std::vector<std::string> targets;         // "linux", "windows"; empty: every target
    std::optional<std::vector<ModSpec>> mods; // none: every mod of the Mods folder
    // The enabled mods the scenario expects not to load (their folder, library
    // or start_mod fails). Set, even empty: the run may load no mod at all.
    std::optional<std::vector<std::string>> expect_not_loaded;
    // The host's order at its first start.
    std::vector<Notification> notifications{Notification::UiInit, Notification::CppModsLoaded, Notification::UnrealInit,
                                            Notification::ProgramStart};
    std::vector<float> deltas;       // one per frame; NaN and infinities included (see clock_step)
    std::vector<std::string> worlds; // the world files it names, as read
    std::vector<StructSpec> structs;
    std::vector<EnumSpec> enums;
    std::vector<ClassSpec> classes;
    std::vector<TableSpec> tables;
    std::vector<ObjectSpec> objects;
    std::vector<Event> timeline; // in the order they run
    Expectations expect;         // checked after the last frame
    // Without a "mods" list the mods are the folders of --mods, unknown while
    // reading: the mod names referred to, with their JSON paths, checked then.
    std::vector<std::pair<std::string, std::string>> unlisted_mod_refs; // name, where
};

} // namespace sim::scenario
