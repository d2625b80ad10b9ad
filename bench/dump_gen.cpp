// Writes object dumps in the host's format (UE4SS_ObjectDump.txt):
//   mloaf_dump_gen sample      the project's own sample: the classes and functions
//                              of the mod's Blueprint contract (from its tables),
//                              their row struct, and unrelated objects around them
//   mloaf_dump_gen large MB    a generated dump of at least MB megabytes, for the
//                              import benchmark
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "anim/blueprint_contract.hpp"
#include "bridge/blueprint_contract.hpp"

namespace {

// Lies above the fixed 0x000002A7000xxxxx addresses that engine() writes by hand, so a counted
// address does not meet one of those.
std::uint64_t g_next = 0x000002A70F000000ull;
// Printed once per object or property line and then raised by one; the lines written by hand
// through emit carry numbers of their own and leave it alone.
std::uint64_t g_name = 0x4000;
// Bytes written so far, newlines included; large() stops by it.
std::uint64_t g_bytes = 0;

// Steps first and returns after, so the first address is 0x000002A70F000100 and g_next is the last
// one given out. sample() relies on the fixed step of 0x100 to name addresses of lines it has yet
// to write.
std::uint64_t next_address()
{
    g_next += 0x100;
    return g_next;
}

void emit(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    g_bytes += line.size() + 1;
}

// Pads to 16 upper-case digits, the width of an address: 0x28 becomes 0000000000000028. With the
// terminating zero that takes 17 of the 20 bytes.
std::string hex16(std::uint64_t v)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIX64, v);
    return buf;
}
// Without padding, for name numbers and offsets: 40 becomes 28.
std::string hex(std::uint64_t v)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%" PRIX64, v);
    return buf;
}

// The field classes of properties: one made-up address per type, as a dump has.
std::uint64_t field_class(std::string_view type)
{
    // A multiplicative hash that wraps without harm in unsigned arithmetic; the same type name
    // gives the same address on every run, so the dump is reproducible.
    std::uint64_t h = 0x00007FF683700000ull;
    for (char c : type)
        h = h * 31 + static_cast<unsigned char>(c);
    // The mask keeps bits 4 to 23, so the result is a multiple of 16 between 0x00007FF683000000
    // and 0x00007FF683FFFFF0, away from the object addresses.
    return 0x00007FF683000000ull | (h & 0xFFFFF0);
}

// Writes one object line and returns its new address, which callers pass on as the class, outer or
// owner of later lines; a parent is therefore written before its children. An outer of 0 prints as
// sixteen zeros, and tail goes on the same line after the common fields.
std::uint64_t object(std::string_view type, const std::string& path, std::uint64_t cls, std::uint64_t outer,
                     const char* tail = "")
{
    std::uint64_t a = next_address();
    emit("[" + hex16(a) + "] " + std::string(type) + " " + path + " [n: " + hex(g_name++) + "] [c: " + hex16(cls) +
         "] [or: " + hex16(outer) + "]" + tail);
    return a;
}

// An object line with the address of the parent type at its end, 0 where there is none. The
// temporary string behind c_str() lives until object() has returned.
std::uint64_t structure(std::string_view type, const std::string& path, std::uint64_t cls, std::uint64_t outer,
                        std::uint64_t super)
{
    return object(type, path, cls, outer, (" [sps: " + hex16(super) + "]").c_str());
}

// Every function gets the same code address.
std::uint64_t function(const std::string& path, std::uint64_t cls, std::uint64_t outer)
{
    return object("Function", path, cls, outer, (" [f: " + hex16(0x00007FF680001230ull) + "]").c_str());
}

// Like object(), but with an offset, printed in hexadecimal (24 becomes 18), a class address made
// from the type name, and the owner in place of the outer. extra carries what some types add, such
// as the masks of a bool.
std::uint64_t property(std::string_view type, const std::string& path, std::int64_t offset, std::uint64_t owner,
                       const std::string& extra = "")
{
    std::uint64_t a = next_address();
    emit("[" + hex16(a) + "] " + std::string(type) + " " + path + " [o: " + hex(static_cast<std::uint64_t>(offset)) +
         "] [n: " + hex(g_name++) + "] [c: " + hex16(field_class(type)) + "] [owr: " + hex16(owner) + "]" + extra);
    return a;
}

const char* dump_type(MLoaf::Contract::Type type)
{
    using MLoaf::Contract::Type;
    switch (type) {
    case Type::Object:
        return "ObjectProperty";
    case Type::Name:
        return "NameProperty";
    case Type::Int32:
        return "IntProperty";
    case Type::String:
        return "StrProperty";
    }
    // Reached for a value outside the four enumerators. The switch has no default, so a compiler
    // that checks enum switches can point out a new enumerator here.
    return "IntProperty";
}

// Addresses of the engine types that later lines name as class or parent; engine() fills it and
// has to run before anything that takes it.
struct Roots {
    std::uint64_t class_class, bp_class, struct_class, uds_class, package_class, object, actor, library;
};

Roots engine()
{
    Roots r{};
    std::uint64_t core = 0, engine_pkg = 0;
    // Fixed in advance because the first lines refer to each other in a circle: the package needs
    // its class, that class needs the class of classes, and this last one is its own class.
    r.class_class = 0x000002A700000100ull; // the class of classes, defined below
    core = object("Package", "/Script/CoreUObject", 0x000002A700000300ull, 0);
    r.object = structure("Class", "/Script/CoreUObject.Object", r.class_class, core, 0);
    // Written through emit, since structure() would draw a fresh address and this line must have
    // the one the package above already names as its class.
    emit("[" + hex16(0x000002A700000300ull) + "] Class /Script/CoreUObject.Package [n: 10] [c: " +
         hex16(r.class_class) + "] [or: " + hex16(core) + "] [sps: " + hex16(r.object) + "]");
    r.package_class = 0x000002A700000300ull;
    emit("[" + hex16(r.class_class) + "] Class /Script/CoreUObject.Class [n: 11] [c: " + hex16(r.class_class) +
         "] [or: " + hex16(core) + "] [sps: " + hex16(r.object) + "]");
    r.bp_class = structure("Class", "/Script/Engine.BlueprintGeneratedClass", r.class_class, core, r.object);
    r.struct_class = structure("Class", "/Script/CoreUObject.ScriptStruct", r.class_class, core, r.object);
    r.uds_class = structure("Class", "/Script/Engine.UserDefinedStruct", r.class_class, core, r.struct_class);
    engine_pkg = object("Package", "/Script/Engine", r.package_class, 0);
    r.actor = structure("Class", "/Script/Engine.Actor", r.class_class, engine_pkg, r.object);
    // The addresses in the extra fields of these two properties have no line of their own in the
    // dump.
    property("StructProperty", "/Script/Engine.Actor:PrimaryActorTick", 0x28, r.actor,
             " [ss: " + hex16(0x000002A700000900ull) + "]");
    property("ObjectProperty", "/Script/Engine.Actor:RootComponent", 0x130, r.actor,
             " [pc: " + hex16(0x000002A700000A00ull) + "]");
    r.library = structure("Class", "/Script/Engine.BlueprintFunctionLibrary", r.class_class, engine_pkg, r.object);
    return r;
}

// A Blueprint class of the contract: its functions and their parameters from the tables.
std::uint64_t contract_class(const Roots& r, std::string_view path, std::uint64_t super,
                             std::span<const MLoaf::Contract::Function> functions, bool for_proxy)
{
    // The path needs its one dot, where it is split: /Game/A/Lib.Lib_C gives the package
    // /Game/A/Lib and the short name Lib_C.
    std::string p(path);
    std::string package = p.substr(0, p.find('.'));
    std::uint64_t pkg = object("Package", package, r.package_class, 0);
    std::uint64_t cls = structure("BlueprintGeneratedClass", p, r.bp_class, pkg, super);
    for (const auto& f : functions) {
        // The bridge table mixes functions of the library and of the proxy, told apart by owner.
        // sample() passes it twice, with false and with true, so each function is written under
        // exactly one of the two classes.
        if ((f.owner == MLoaf::Contract::kProxyClass) != for_proxy)
            continue;
        std::string fpath = p + ":" + std::string(f.name);
        std::uint64_t fn = function(fpath, 0x000002A700000200ull, cls);
        for (const auto& param : f.parameters)
            property(dump_type(param.type), fpath + ":" + std::string(param.name), param.offset, fn);
    }
    // The class's default object: for /Game/A/Lib.Lib_C this makes /Game/A/Lib.Default__Lib_C, an
    // object whose type is the short name Lib_C.
    std::string cdo = package + "." + "Default__" + p.substr(p.find('.') + 1);
    object(p.substr(p.find('.') + 1), cdo, cls, pkg);
    return cls;
}

int sample()
{
    Roots r = engine();
    std::uint64_t function_class = structure("Class", "/Script/CoreUObject.Function", r.class_class, 0, r.object);
    (void)function_class;
    contract_class(r, MLoaf::Contract::kBridgeLibrary, r.library, MLoaf::Contract::kBridgeFunctions, false);
    contract_class(r, Brio_Anim::Contract::kAnimLibrary, r.library, Brio_Anim::Contract::kAnimFunctions, false);
    // The address is kept for the proxy instance placed in the level further down.
    std::uint64_t proxy = contract_class(r, "/Game/Mods/MapleLoaf/BP_MLoafProxy.BP_MLoafProxy_C", r.actor,
                                         MLoaf::Contract::kBridgeFunctions, true);
    // The row structure of the Zukan table, a user-defined struct with the
    // member the contract writes, under the name the mod looks up (a member
    // of a Blueprint struct carries a GUID suffix, as the others here do).
    std::uint64_t data = object("Package", "/Game/Data/S_ZukanEntry", r.package_class, 0);
    std::uint64_t row = structure("UserDefinedStruct", "/Game/Data/S_ZukanEntry.S_ZukanEntry", r.uds_class, data, 0);
    property("StrProperty", "/Game/Data/S_ZukanEntry.S_ZukanEntry:DisplayName_2_5FA63DC746697B3603C10787E03F536C", 0,
             row);
    property("IntProperty", "/Game/Data/S_ZukanEntry.S_ZukanEntry:Rarity_5_1B2C3D4E5F60718293A4B5C6D7E8F901", 16, row);
    property("TextProperty", "/Game/Data/S_ZukanEntry.S_ZukanEntry:Flavour_8_0A1B2C3D4E5F60718293A4B5C6D7E8F9", 24,
             row);
    // Name, type and offset come from the contract table, so a change there reaches the sample
    // without an edit here.
    const auto& zukan = MLoaf::Contract::ZukanIndexRow_ZukanIndex;
    property(dump_type(zukan.type), "/Game/Data/S_ZukanEntry.S_ZukanEntry:" + std::string(zukan.name), zukan.offset,
             row);
    // Follows directly on the contract's member, taking that to be 4 bytes wide: at offset 52 it
    // would put this one at 56.
    property("FloatProperty", "/Game/Data/S_ZukanEntry.S_ZukanEntry:Weight_14_00112233445566778899AABBCCDDEEFF",
             zukan.offset + 4, row);
    std::uint64_t dt_pkg = object("Package", "/Game/Data/DT_ZukanEntries", r.package_class, 0);
    std::uint64_t dt_class = structure("Class", "/Script/Engine.DataTable", r.class_class, 0, r.object);
    object("DataTable", "/Game/Data/DT_ZukanEntries.DT_ZukanEntries", dt_class, dt_pkg);

    // Around them, what a game's dump holds besides: a map with its level,
    // the proxy placed in it, a widget class with properties of every kind,
    // an enum, a struct, a delegate signature and transient objects.
    std::uint64_t map_pkg = object("Package", "/Game/Maps/Wildmere", r.package_class, 0);
    std::uint64_t world_class = structure("Class", "/Script/Engine.World", r.class_class, 0, r.object);
    std::uint64_t world = object("World", "/Game/Maps/Wildmere.Wildmere", world_class, map_pkg);
    std::uint64_t level_class = structure("Class", "/Script/Engine.Level", r.class_class, 0, r.object);
    std::uint64_t level = object("Level", "/Game/Maps/Wildmere.Wildmere:PersistentLevel", level_class, world);
    std::uint64_t ui_pkg = object("Package", "/Game/UI/WBP_MainMenu", r.package_class, 0);
    std::uint64_t enum_pkg = object("Package", "/Game/UI/E_MenuState", r.package_class, 0);
    std::uint64_t menu_enum =
        object("UserDefinedEnum", "/Game/UI/E_MenuState.E_MenuState", 0x000002A700000400ull, enum_pkg);
    // Enum values have a zero address and no class or outer, so they bypass object() and use up
    // neither an address nor a counted name number.
    emit("[0000000000000000] E_MenuState::NewEnumerator0 [n: 5A01] [v: 0]");
    emit("[0000000000000000] E_MenuState::NewEnumerator1 [n: 5A02] [v: 1]");
    emit("[0000000000000000] E_MenuState::E_MenuState_MAX [n: 5A03] [v: 2]");
    std::uint64_t vector_struct = structure("ScriptStruct", "/Script/CoreUObject.Vector", r.struct_class, 0, 0);
    property("DoubleProperty", "/Script/CoreUObject.Vector:X", 0, vector_struct);
    property("DoubleProperty", "/Script/CoreUObject.Vector:Y", 8, vector_struct);
    property("DoubleProperty", "/Script/CoreUObject.Vector:Z", 16, vector_struct);
    std::uint64_t widget = structure("WidgetBlueprintGeneratedClass", "/Game/UI/WBP_MainMenu.WBP_MainMenu_C",
                                     r.bp_class, ui_pkg, r.object);
    // Ends in the colon that comes before a member name; the inner properties below need the class
    // path without it and cut the last character off.
    const std::string w = "/Game/UI/WBP_MainMenu.WBP_MainMenu_C:";
    property("StructProperty", w + "UberGraphFrame", 0x28, widget, " [ss: " + hex16(0x000002A700000C00ull) + "]");
    property("IntProperty", w + "SelectedIndex", 0x30, widget);
    // The two bools share the byte at 0x34 and differ in their masks, 1 and 2; the next member
    // starts at 0x35.
    property("BoolProperty", w + "bShowCredits", 0x34, widget, " [fm: 1] [bm: 1]");
    property("BoolProperty", w + "bShowNews", 0x34, widget, " [fm: 2] [bm: 2]");
    property("EnumProperty", w + "State", 0x35, widget, " [em: " + hex16(menu_enum) + "]");
    property("StructProperty", w + "CursorOrigin", 0x38, widget, " [ss: " + hex16(vector_struct) + "]");
    std::uint64_t array =
        property("ArrayProperty", w + "Entries", 0x50, widget, " [ai: " + hex16(g_next + 0x200) + "]");
    property("ObjectProperty", "Entries." + w.substr(0, w.size() - 1) + ":Entries", 0, array,
             " [pc: " + hex16(r.object) + "]");
    // The same forecast for two lines: the map takes g_next + 0x100, its key + 0x200 and its value
    // + 0x300, so key and value must follow in this order.
    std::uint64_t map = property("MapProperty", w + "Scores", 0x60, widget,
                                 " [kp: " + hex16(g_next + 0x200) + "] [vp: " + hex16(g_next + 0x300) + "]");
    property("NameProperty", "Scores_Key." + w.substr(0, w.size() - 1) + ":Scores", 0, map);
    property("IntProperty", "Scores." + w.substr(0, w.size() - 1) + ":Scores", 8, map);
    // The odd case of an array with a null element address, followed by an element line that has
    // neither an address nor bracketed fields.
    property("ArrayProperty", w + "Weights", 0xB0, widget, " [ai: 0000000000000000]");
    emit("DoubleProperty Weights." + w.substr(0, w.size() - 1) + ":Weights");
    property("TextProperty", w + "Title", 0xC0, widget);
    // Points at the signature function three lines further on: this property takes + 0x100,
    // Background + 0x200, Owner + 0x300 and the function + 0x400. A property added or removed in
    // between has to change the 0x400.
    property("MulticastInlineDelegateProperty", w + "OnClosed", 0xD8, widget, " [df: " + hex16(g_next + 0x400) + "]");
    property("SoftObjectProperty", w + "Background", 0xE8, widget, " [pc: " + hex16(r.object) + "]");
    property("ObjectProperty", w + "Owner", 0x118, widget, " [pc: " + hex16(r.actor) + "]");
    object("DelegateFunction", "/Game/UI/WBP_MainMenu.WBP_MainMenu_C:OnClosed__DelegateSignature",
           0x000002A700000200ull, widget, (" [f: " + hex16(0) + "]").c_str());
    object("DelegateFunction", "/Script/Engine.OnAnyActorMoved__DelegateSignature", 0x000002A700000200ull, 0,
           (" [f: " + hex16(0) + "]").c_str());
    // The proxy in the level, and a transient widget of the game instance.
    object("BP_MLoafProxy_C", "/Game/Maps/Wildmere.Wildmere:PersistentLevel.BP_MLoafProxy_C_0", proxy, level);
    // Its outer address has no line in the dump, so a reader meets a reference it cannot resolve.
    object("WBP_MainMenu_C",
           "/Engine/Transient.GameEngine_2147482593:BP_GameInstance_C_2147482225.WBP_MainMenu_C_2147481668", widget,
           0x000002A7DEAD0000ull);
    return 0;
}

// A large dump: packages, each with a Blueprint class (properties of several
// kinds, functions with parameters) and a few objects of it.
int large(std::uint64_t megabytes)
{
    Roots r = engine();
    // Decimal megabytes, a million bytes each.
    const std::uint64_t target = megabytes * 1000 * 1000;
    // The size is tested once per package, with engine()'s lines counted in. The dump thus ends on
    // a whole package, past the target by less than one package's text; a target of 0 leaves the
    // engine lines alone.
    for (std::uint64_t i = 0; g_bytes < target; ++i) {
        std::string n = std::to_string(i);
        // A hundred packages share a folder: number 250 becomes /Game/Generated/Area2/BP_Thing250.
        std::string pkg_path = "/Game/Generated/Area" + std::to_string(i / 100) + "/BP_Thing" + n;
        std::uint64_t pkg = object("Package", pkg_path, r.package_class, 0);
        std::string cls_path = pkg_path + ".BP_Thing" + n + "_C";
        std::uint64_t cls = structure("BlueprintGeneratedClass", cls_path, r.bp_class, pkg, r.actor);
        static const char* const types[] = {"IntProperty", "FloatProperty", "ObjectProperty", "NameProperty",
                                            "StrProperty", "ArrayProperty", "BoolProperty",   "TextProperty"};
        std::int64_t offset = 0x220;
        for (int p = 0; p < 12; ++p) {
            // Twelve members over eight types: members 8 to 11 take the first four types again.
            const char* t = types[p % 8];
            property(t, cls_path + ":Member_" + std::to_string(p) + "_5FA63DC746697B3603C10787E03F536C", offset, cls);
            // The same 24 bytes for every type, so the offsets run from 0x220 to 0x328.
            offset += 24;
        }
        for (int f = 0; f < 3; ++f) {
            std::string fpath = cls_path + ":Function_" + std::to_string(f);
            std::uint64_t fn = function(fpath, 0x000002A700000200ull, cls);
            property("ObjectProperty", fpath + ":Target", 0, fn);
            property("IntProperty", fpath + ":Count", 8, fn);
            property("BoolProperty", fpath + ":ReturnValue", 12, fn);
        }
        object("BP_Thing" + n + "_C", pkg_path + ".Default__BP_Thing" + n + "_C", cls, pkg);
        // These four close the package's 31 lines: package, class, 12 members, 3 functions with 3
        // parameters each, the default object and the instances.
        for (int o = 0; o < 4; ++o)
            object("BP_Thing" + n + "_C", "/Game/Maps/Big.Big:PersistentLevel.BP_Thing" + n + "_C_" + std::to_string(o),
                   cls, pkg);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Without an argument the mode is empty, matches neither name and ends at the usage text.
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sample")
        return sample();
    // strtoull gives 0 for text that is not a number, which large() takes as a target already
    // reached.
    if (mode == "large" && argc > 2)
        return large(std::strtoull(argv[2], nullptr, 10));
    // Goes to stderr because stdout carries the dump and is meant to be redirected.
    std::fprintf(stderr, "usage: mloaf_dump_gen sample | large MEGABYTES\n");
    return 2;
}
