// The reader's values: types, texts, notifications and the literals written for members.
#include <map>

#include "scenario/model/text.hpp"
#include "scenario/reading/read_error.hpp"
#include "scenario/reading/read_parts.hpp"

namespace sim::scenario {
namespace {

// Turns nodes of the scenario into typed values: type names, notification names, texts and the
// literals written for members. read_values looks up each key of an object in a layout and hands
// the value to read_literal, which checks it for the member's kind and leaves strings to
// parse_text. While a TextBudget lives, the texts parsed on its thread draw on one shared
// allowance, so many texts within the single limit still cannot add up without bound. Input that
// does not fit fails at its node.
const char* kTypes = "int32, int64, float, bool, byte, name, string, object";

// The notifications a scenario can name. One missing here is unknown to parse_notification even if
// to_string has a name for it.
constexpr Notification kNotifications[] = {Notification::UnrealInit, Notification::CppModsLoaded, Notification::Update,
                                           Notification::UiInit, Notification::ProgramStart};

std::optional<Notification> notification_named(const std::string& name)
{
    for (auto n : kNotifications)
        if (name == to_string(n))
            return n;
    return std::nullopt;
}

// A piece of a text: a string, or a code unit (0 to 65535).
void append_text_item(const Node& u, Text& out)
{
    // Strings are converted from UTF-8. Numbers go in as single units without a check for pairs,
    // so a scenario can write a lone surrogate such as 0xD800.
    if (u.is_string())
        out += text_from_utf8(u.str());
    else if (u.is_number())
        out.push_back(static_cast<char16_t>(u.integer(0, 0xFFFF)));
    else
        u.fail(std::string("expected a code unit (0 to 65535), a string or {\"repeat\", \"count\"}, got ") + u.kind());
}

} // namespace

Kind parse_type(const Node& node)
{
    static const std::map<std::string, Kind> types{
        {"int32", Kind::Int32}, {"int64", Kind::Int64}, {"float", Kind::Float},   {"bool", Kind::Bool},
        {"byte", Kind::Byte},   {"name", Kind::Name},   {"string", Kind::String}, {"object", Kind::Object},
    };
    std::string s = node.str();
    auto it = types.find(s);
    if (it == types.end())
        node.fail("unknown type " + quote_text(s) + "; expected one of: " + kTypes);
    return it->second;
}

Notification parse_notification(const Node& node)
{
    std::string s = node.str();
    if (auto n = notification_named(s))
        return *n;
    node.fail("unknown notification " + quote_text(s) +
              "; expected one of: on_unreal_init, on_cpp_mods_loaded, on_update, on_ui_init, on_program_start");
}

namespace {
// Null while no TextBudget is alive on this thread; texts are then not counted.
thread_local std::size_t* g_text_budget = nullptr;

// Draws a text's units from the budget of the scenario being read.
Text spend(const Node& node, Text text)
{
    if (!g_text_budget)
        return text;
    // Compared before subtracting, since the unsigned remainder would wrap: with 10 units left, a
    // text of 12 fails here.
    if (text.size() > *g_text_budget)
        node.fail("the scenario's texts expand to more than " + std::to_string(kMaxScenarioTextUnits) +
                  " code units in all");
    *g_text_budget -= text.size();
    return text;
}
} // namespace

// One at a time per thread: a second one refills the same counter, and the first to be destroyed
// lifts the limit for both.
TextBudget::TextBudget()
{
    // Static, because g_text_budget goes on pointing at it after the constructor returns.
    static thread_local std::size_t left;
    left = kMaxScenarioTextUnits;
    g_text_budget = &left;
}

TextBudget::~TextBudget()
{
    g_text_budget = nullptr;
}

Text parse_text(const Node& node)
{
    if (node.is_string())
        return spend(node, text_from_utf8(node.str()));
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
            Text piece;
            if (what.is_array()) {
                for (std::size_t k = 0; k < what.size(); ++k)
                    append_text_item(what.at(k), piece);
            } else {
                append_text_item(what, piece);
            }
            Node count = u.at("count");
            auto n = static_cast<std::size_t>(count.integer(0, static_cast<std::int64_t>(kMaxTextUnits)));
            // Divides instead of multiplying, so a huge count cannot overflow. With room for 10
            // units and a piece of 3, a count of 3 passes and 4 fails. An empty piece is let
            // through first, as it would divide by zero.
            if (!piece.empty() && n > (kMaxTextUnits - out.size()) / piece.size())
                count.fail("text longer than " + std::to_string(kMaxTextUnits) + " code units");
            out.reserve(out.size() + piece.size() * n);
            for (std::size_t k = 0; k < n; ++k)
                out += piece;
        }
        // Also keeps the subtraction above from wrapping in the next round, which relies on out
        // being within the limit.
        if (out.size() > kMaxTextUnits)
            u.fail("text longer than " + std::to_string(kMaxTextUnits) + " code units");
    }
    // Charged by the expanded length, so a short "repeat" entry costs as much as the text it
    // makes.
    return spend(node, std::move(out));
}

Literal read_literal(const Node& n, Kind kind, const Symbols& symbols)
{
    Literal lit;
    lit.kind = kind;
    // Kept so that errors found after reading can still name the place.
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
    case Kind::Name:
        // Names do not pass through spend, so they leave the text budget untouched.
        lit.value = text_from_utf8(n.str());
        break;
    case Kind::String:
        lit.value = parse_text(n);
        break;
    case Kind::Object:
        // Only the name of the object is stored, empty for null; lit.value is not set for this
        // kind.
        lit.object_ref = symbols.object_ref(n);
        break;
    }
    return lit;
}

// Returns only the members written in the scenario, not the whole layout. The owner serves the
// messages alone.
std::vector<NamedLiteral> read_values(const Node& n, const Layout& layout, const std::string& owner,
                                      const Symbols& symbols)
{
    n.expect_object();
    std::vector<NamedLiteral> out;
    for (const auto& [key, _] : n.value().items()) {
        Node v = n.at(key);
        const Member* m = layout.find(key);
        if (!m) {
            std::vector<std::string> names;
            for (const auto& mm : layout.members)
                names.push_back(mm.name);
            const std::string list = listed(names);
            v.fail("unknown member " + quote_text(key) + " of " + owner +
                   (list.empty() ? "" : "; expected one of: " + list));
        }
        // Such a member is in the layout for its place and size, so the lookup finds it, but there
        // is no kind to read a value as.
        if (!m->not_modelled.empty())
            v.fail("the member \"" + key + "\" of " + owner + " is of a type the stand-in does not model (" +
                   m->not_modelled + "); it takes no value");
        out.push_back({key, read_literal(v, m->kind, symbols)});
    }
    return out;
}

// These are also the spellings a scenario uses: notification_named compares against them, so
// changing one changes the input format.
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
    // Reached only by a value outside the cases above.
    return "?";
}

} // namespace sim::scenario
