// The scenario reader: what it accepts, and the message of every kind of unusable file.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "scenario/model/text.hpp"
#include "scenario/reading/reader.hpp"
#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/world.hpp"

namespace sc = sim::scenario;

namespace {
// Runs the reader on a text and turns the outcome into a string the tests can search. The second
// argument, "s.json", is the file name, which is why the expected messages start with it. Only
// sc::ReadError is caught: another exception type leaves this function and fails the calling test,
// so the tests also pin which type the reader throws.
std::string ErrorOf(const std::string& text)
{
    try {
        sc::read_scenario(text, "s.json");
    } catch (const sc::ReadError& e) {
        return e.what();
    }
    // Reached when the text is accepted. The placeholder matches none of the expected messages, so
    // a text that should be refused but is read fails its case, and the failure output shows this
    // string.
    return "(no error)";
}

// Shared definitions, written as JSON members without the enclosing braces, which With adds. Two
// classes define a function "F", so a bare "F" is ambiguous while "L_C:F" is not. No "name" is
// given here: the tests refer to the last part of each path, such as "L_C" for "/Game/L.L_C".
// Changing a name, a parameter or the object entry changes expected messages below, and one test
// searches for the object's exact text.
const char* kLibrary = R"("classes": [{"path": "/Game/L.L_C", "functions": [
    {"name": "F", "params": [{"name": "P", "type": "object"}, {"name": "N", "type": "int32"}, {"name": "S", "type": "string"}]}]},
  {"path": "/Game/M.M_C", "functions": [{"name": "F"}]}],
  "structs": [{"name": "Row", "path": "/Game/S.S", "members": [{"name": "ZukanIndex", "type": "int32", "offset": 52}]}],
  "tables": [{"name": "DT", "path": "/Game/DT.DT", "rowStruct": "Row"}],
  "objects": [{"name": "O", "path": "/Game/O.O", "class": "L_C"}])";

// Joins the shared definitions and a test's own members into one JSON object. The argument must
// hold at least one member: an empty one would leave a comma before the closing brace, which is
// not valid JSON. It must not repeat "classes", "structs", "tables" or "objects", since the reader
// refuses a key given twice.
std::string With(const std::string& rest)
{
    return std::string("{") + kLibrary + ", " + rest + "}";
}
} // namespace

// Each case pairs a scenario having one mistake with a piece of the message it must produce. Most
// pieces hold the JSON path of the mistake, so a reader that refuses the file for another reason,
// or at another place, fails the case.
TEST(ScenarioReader, EveryUnusableFileGetsAMessageNamingThePlaceAndWhatWasExpected)
{
    struct Case {
        std::string text;
        // Part of the message, not the whole of it: it may leave out the "s.json: " in front, and
        // it may stop in the middle of a list of allowed values, so a longer list does not break
        // the case.
        std::string message;
    };
    // Several cases sit one step past a limit. 2147483648 is one more than an int32 holds. Two
    // units repeated 2097152 times make 4194304, the longest text, and the "x" before them makes
    // it one too long. 1e400 does not fit a double and fails while the JSON is parsed; 1e39 fits a
    // double but not a float, so it fails later, with a path. Paths are JSON pointers, in which a
    // '/' inside a key is written "~1": the key "/A.A" shows as "~1A.A".
    const Case cases[] = {
        {R"({"name": "x", "mods": [], "colck": {}})",
         "s.json: at /colck: unknown key \"colck\"; expected one of: $schema, name"},
        {R"({"clock": {"frames": "ten"}})", "s.json: at /clock/frames: expected an integer, got a string"},
        {R"({"clock": {"deltas": [0.1], "fps": 60}})", "s.json: at /clock/fps: \"deltas\" gives the whole run"},
        {R"({"clock": {"frames": 10}, "timeline": [{"at": 5, "notify": "on_unreal_init"}]})",
         "s.json: at /timeline/0/at: time 5 s lies after the end of the run"},
        {R"({"timeline": [{"at": 0, "notify": "on_engine_ready"}]})",
         "at /timeline/0/notify: unknown notification \"on_engine_ready\""},
        {R"({"timeline": [{"at": 0}]})", "at /timeline/0: an event needs exactly one of: notify"},
        {R"({"timeline": [{"notify": "on_update"}]})", "at /timeline/0: an event needs \"at\" (seconds) or \"frame\""},
        {R"({"objects": [{"path": "/Game/O.O", "class": "Nope_C"}]})",
         "at /objects/0/class: no class named \"Nope_C\""},
        {R"({"structs": [{"path": "/S.S", "members": []}], "tables": [{"path": "/T.T", "rowStruct": "Nope"}]})",
         "at /tables/0/rowStruct: no struct named \"Nope\""},
        {R"({"structs": [{"path": "/S.S", "members": [{"name": "A", "type": "int"}]}]})",
         "at /structs/0/members/0/type: unknown type \"int\"; expected one of: int32"},
        {R"({"structs": [{"path": "/S.S", "members": [{"name": "A", "type": "int32", "offset": 2}]}]})",
         "at /structs/0/members/0/offset: offset 2 is not a multiple of 4"},
        {R"({"classes": [{"path": "/A.X"}, {"path": "/B.X"}]})",
         "at /classes/1: the name \"X\" is already used by a class"},
        // Member names compare as the engine's names do.
        {R"({"structs": [{"path": "/S.S", "members": [{"name": "Level", "type": "int32"},
                                                      {"name": "LEVEL", "type": "int32"}]}]})",
         "at /structs/0/members/1/name: the member \"LEVEL\" is declared twice"},
        // An overlap is named by the first member it overlaps, whatever the order of offsets.
        {R"({"structs": [{"path": "/S.S", "members": [{"name": "A", "type": "int32", "offset": 12},
                                                      {"name": "B", "type": "int32", "offset": 8},
                                                      {"name": "C", "type": "int64", "offset": 8}]}]})",
         "at /structs/0/members/2/offset: the member at bytes 8 to 15 overlaps \"A\" at bytes 12 to 15"},
        {R"({"structs": [{"path": "/S.S", "members": [{"name": "A", "type": "int64", "offset": 0},
                                                      {"name": "B", "type": "int32", "offset": 16},
                                                      {"name": "C", "type": "int32", "offset": 4}]}]})",
         "at /structs/0/members/2/offset: the member at bytes 4 to 7 overlaps \"A\" at bytes 0 to 7"},
        {R"({"expect": {"processEventCallbacks": {"registered": ["NoSlash"]}}})",
         "at /expect/processEventCallbacks/registered/0: expected \"owner/name\" of a ProcessEvent callback"},
        {R"({"expect": {"processEventCallbacks": {"runs": {"count": 1, "counts": {}}}}})",
         "at /expect/processEventCallbacks/runs: expected exactly one of \"count\" or \"counts\""},
        // A class derives from one declared before it, and holds a property name once in its chain.
        {R"({"classes": [{"path": "/A.B_C", "super": "A_C"}, {"path": "/A.A_C"}]})",
         "at /classes/0/super: a class's super is a class declared before it in \"classes\" or one of the engine's"},
        {R"({"classes": [{"path": "/A.A_C", "properties": [{"name": "P", "type": "int32"}]},
                         {"path": "/A.B_C", "super": "A_C", "properties": [{"name": "P", "type": "float"}]}]})",
         "at /classes/1/properties/0/name: the property \"P\" is already held by the super class \"A_C\""},
        {R"({"classes": [{"path": "/A.A_C", "properties": [{"name": "P", "type": "int32"}]},
                         {"path": "/A.B_C", "super": "A_C"}],
             "objects": [{"path": "/O.O", "class": "B_C", "values": {"Q": 1}}]})",
         "unknown member \"Q\" of class \"B_C\"; expected one of: P"},
        // A class destroyed takes the classes derived from it along, with their objects.
        {R"({"classes": [{"path": "/A.A_C"}, {"path": "/A.B_C", "super": "A_C"}], "objects": [{"path": "/O.O", "class": "B_C"}],
             "timeline": [{"at": 0, "destroy": "A_C"}, {"at": 0, "unload": "O"}]})",
         "at /timeline/1: unloads \"O\", which is destroyed at that time"},
        {R"({"classes": [{"path": "/A.A_C"}, {"path": "/A.B_C", "super": "A_C"}],
             "timeline": [{"at": 0, "destroy": "A_C"}, {"at": 0, "make": "B_C"}]})",
         "at /timeline/1: makes it in \"A_C\", which is destroyed at that time"},
        // A path a function, a native class, an engine class or the engine object has.
        {R"({"classes": [{"path": "/A.A_C", "functions": [{"name": "F"}]}], "tables": [{"path": "/A.A_C:F"}]})",
         "at /tables/0/path: the object path \"/A.A_C:F\" is already used by the function \"A_C:F\""},
        {R"({"classes": [{"path": "/A.X:F"}, {"path": "/A.X", "functions": [{"name": "F"}]}]})",
         "at /classes/1/functions/0/name: the object path \"/A.X:F\" is already used, so the function \"X:F\" "
         "cannot take it"},
        {R"({"classes": [{"path": "/Script/CoreUObject.Object"}]})",
         "at /classes/0/path: the object path \"/Script/CoreUObject.Object\" belongs to the engine's class Object"},
        {R"({"structs": [{"path": "/Script/Engine.SceneComponent", "members": []}]})",
         "at /structs/0/path: the object path \"/Script/Engine.SceneComponent\" belongs to the engine's class "
         "SceneComponent"},
        {R"({"classes": [{"name": "E", "path": "/Script/Engine.Default__GameEngine"}]})",
         "at /classes/0/path: the object path \"/Script/Engine.Default__GameEngine\" belongs to the engine object"},
        {R"({"classes": [{"path": "/A.X"}], "objects": [{"path": "/O.O", "class": "X"}, {"path": "/o.o", "name": "P", "class": "X"}]})",
         "at /objects/1/path: the object path \"/o.o\" is already used (as \"/O.O\": case does not count)"},
        {R"({"classes": [{"path": "/script/coreuobject.class"}]})",
         "at /classes/0/path: the object path \"/script/coreuobject.class\" belongs to the engine's class Class"},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"P": "Ghost"}}}])"),
         "at /timeline/0/call/args/P: no object named \"Ghost\" is defined"},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"Q": 1}}}])"),
         "at /timeline/0/call/args/Q: unknown member \"Q\" of the parameters of L_C:F; expected one of: P, N, S"},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"N": 2147483648}}}])"),
         "at /timeline/0/call/args/N: expected an integer from -2147483648 to 2147483647"},
        {With(R"("timeline": [{"at": 0, "call": {"function": "F"}}])"),
         "at /timeline/0/call/function: several classes define \"F\"; write it as \"Class:F\""},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:G"}}])"),
         "at /timeline/0/call/function: class \"L_C\" has no function \"G\""},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": [70000]}}}}])"),
         "at /timeline/0/call/args/S/utf16/0: expected an integer from 0 to 65535"},
        {With(R"("expect": {"rows": [{"table": "DT", "row": "A", "values": {"Zukan": 1}}]})"),
         "at /expect/rows/0/values/Zukan: unknown member \"Zukan\" of struct \"Row\""},
        {With(R"("expect": {"exports": [{"export": "Get_Brio_CORE", "fields": {"Core": null}}]})"),
         "at /expect/exports/0/fields/Core: unknown field \"Core\" of Get_Brio_CORE"},
        {With(R"("expect": {"exports": [{"export": "Get_Other", "fields": {}}]})"),
         "at /expect/exports/0/export: unknown export \"Get_Other\"; expected one of: Get_Brio_Anim_CORE, Get_Brio_CORE"},
        {With(R"("expect": {"log": [{"text": "a", "linefeed": false}]})"),
         "at /expect/log/0/linefeed: unknown key \"linefeed\""},
        {With(R"("expect": {"hooks": {"F": 1}})"),
         "at /expect/hooks/F: no function \"F\" is defined; write it as \"Class:Function\""},
        {R"({"mods": [{"name": "A"}], "timeline": [{"at": 0, "unloadMod": "B"}]})",
         "at /timeline/0/unloadMod: no mod named \"B\" is listed"},
        {R"({"mods": [{"name": "../A"}]})", "at /mods/0/name: expected a mod folder name, not a path"},
        {R"({"name": "x",})", "s.json:1:14: not valid JSON: syntax error"},
        {R"([1, 2])", "s.json: at /: expected an object, got an array"},
        // Found by fuzzing: a number too large for a double escaped the reader.
        {R"({"clock": {"delta": 1e400}})", "s.json: not valid JSON: number overflow parsing '1e400'"},
        {"5555555555555e555", "s.json: not valid JSON: number overflow parsing '5555555555555e555'"},
        {R"({"clock": {"fps": 1e-300}})", "s.json: at /clock/fps: expected a number of frames per second above 0"},
        {R"({"classes": [{"name": "A:B", "path": "/A.A"}]})", "s.json: at /classes/0/name: a class name holds no ':'"},
        {R"({"classes": [{"path": "/A.A", "functions": [{"name": "B:C"}]}]})",
         "s.json: at /classes/0/functions/0/name: a function name holds no ':'"},
        {With(
             R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": [{"repeat": "ab"}]}}}}])"),
         "at /timeline/0/call/args/S/utf16/0: missing key \"count\""},
        {With(
             R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": [{"repeat": [true], "count": 1}]}}}}])"),
         "at /timeline/0/call/args/S/utf16/0/repeat/0: expected a code unit (0 to 65535), a string or"},
        {With(
             R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": ["x", {"repeat": "ab", "count": 2097152}]}}}}])"),
         "at /timeline/0/call/args/S/utf16/1/count: text longer than 4194304 code units"},
        // A key given twice, at any depth: which of the two would count is the reader's guess.
        {R"({"name": "a", "name": "b"})", "s.json: at /name: the key \"name\" appears twice in this object"},
        {R"({"expect": {"log": [], "rows": [], "log": ["never logged"]}})",
         "s.json: at /expect/log: the key \"log\" appears twice in this object"},
        {R"({"timeline": [{"at": 0, "notify": "on_update"}, {"at": 0, "notify": "on_update", "at": 1}]})",
         "s.json: at /timeline/1/at: the key \"at\" appears twice in this object"},
        {With(
             R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": [[1], {"repeat": "a", "count": 1, "count": 2}]}}}}])"),
         "at /timeline/0/call/args/S/utf16/1/count: the key \"count\" appears twice"},
        // Numbers that feed 32-bit floats.
        {R"({"clock": {"deltas": [0.1, 1e39]}})",
         "s.json: at /clock/deltas/1: the number 1e+39 overflows the 32-bit float it is for (largest 3.40282347e+38)"},
        {R"({"clock": {"delta": -3.5e38}})", "at /clock/delta: the number -3.5e+38 overflows the 32-bit float"},
        {With(R"("expect": {"exports": [{"export": "Get_Brio_Anim_CORE", "fields": {"ScanElapsed": 4e38}}]})"),
         "at /expect/exports/0/fields/ScanElapsed: the number 4e+38 overflows the 32-bit float"},
        {R"({"clock": {"deltas": [-0.5]}})", "at /clock/deltas/0: expected a delta of 0 seconds or more"},
        {R"({"clock": {"deltas": ["NaN"]}})",
         "at /clock/deltas/0: expected a delta in seconds, or \"nan\", \"inf\" or \"-inf\"; got \"NaN\""},
        {R"({"clock": {"delta": "inf", "seconds": 2}})",
         "at /clock/seconds: a run length in seconds needs a finite delta above 0"},
        // Functions load and unload with their class unless they have a load of their own.
        {With(R"("timeline": [{"at": 0, "unload": "L_C:F"}])"),
         "at /timeline/0/unload: the function L_C:F loads and unloads with its class L_C; to load or unload it on its "
         "own, give it a \"load\" of its own in its class's \"functions\""},
        {R"({"classes": [{"path": "/A.A", "functions": [{"name": "F", "load": "later"}]}]})",
         "at /classes/0/functions/0/load: expected \"start\", \"never\" or a time in seconds"},
        // Mod folders' names every target's file system takes.
        {R"({"mods": [{"name": "CON"}]})",
         "at /mods/0/name: expected a mod folder name the file system can take: the name of a Windows device (CON)"},
        {R"({"mods": [{"name": "lpt1.txt"}]})", "the name of a Windows device (LPT1)"},
        {R"({"mods": [{"name": "A?"}]})", "at /mods/0/name: expected a mod folder name the file system can take: the "
                                          "character ? in the name; Windows folders' names hold none"},
        {R"({"mods": [{"name": "A."}]})", "a name ending in a space or a dot"},
        {R"({"mods": [{"name": "A\tB"}]})", "a control character in the name"},
        {R"({"mods": [{"name": "A", "fixture": "T|X"}]})",
         "at /mods/0/fixture: expected a fixture name the file system can take: the character |"},
        // A NUL in a name is shown as an escape, not as the end of the message.
        {R"({"mods": [{"name": "A"}], "timeline": [{"at": 0, "unloadMod": "A\u0000B"}]})",
         "at /timeline/0/unloadMod: no mod named \"A\\u0000B\" is listed in \"mods\""},
        // Objects die and are made anew in the order the timeline runs.
        {With(R"("timeline": [{"at": 0, "destroy": "Nope"}])"),
         "at /timeline/0/destroy: no object named \"Nope\" is defined"},
        {With(R"("timeline": [{"at": 0, "make": "O"}])"),
         "at /timeline/0: makes \"O\" anew, but it exists at that time; destroy it first"},
        {With(R"("timeline": [{"at": 0, "destroy": "L_C"}, {"at": 0, "destroy": "O"}])"),
         "at /timeline/1: destroys \"O\", which is destroyed at that time"},
        {With(R"("timeline": [{"at": 0, "destroy": "L_C"}, {"at": 0, "make": "O"}])"),
         "at /timeline/1: makes it in \"L_C\", which is destroyed at that time"},
        {With(R"("timeline": [{"at": 0, "destroy": "O"}, {"at": 0, "call": {"function": "L_C:F", "self": "O"}}])"),
         "at /timeline/1: calls a function on \"O\", which is destroyed at that time"},
        {With(
             R"("timeline": [{"at": 0, "destroy": "O"}, {"at": 0, "call": {"function": "L_C:F", "args": {"P": "O"}}}])"),
         "at /timeline/1: passes \"O\", which is destroyed at that time"},
        {With(R"("timeline": [{"at": 0, "destroy": "L_C:F", "withClass": true}])"),
         "at /timeline/0/withClass: only an object takes its class along"},
        {With(R"("timeline": [{"at": 0, "make": "L_C:F", "withClass": false}])"),
         "at /timeline/0/withClass: \"withClass\" belongs to a \"destroy\" event"},
        // Lookup expectations.
        {R"({"expect": {"lookups": {"findObjects": []}}})",
         "at /expect/lookups/findObjects: unknown key \"findObjects\"; expected one of: findObject, functionByName"},
        {R"({"expect": {"lookups": {"findObject": 3}}})",
         "at /expect/lookups/findObject: expected an array of lookups, {\"count\": n} or {\"counts\": {path: n}}"},
        {R"({"expect": {"lookups": {"functionByName": {"count": 1, "counts": {}}}}})",
         "at /expect/lookups/functionByName: expected exactly one of \"count\" or \"counts\""},
        {R"({"expect": {"lookups": {"findObject": {"counts": {"/A.A": -1}}}}})",
         "at /expect/lookups/findObject/counts/~1A.A: expected an integer from 0 to"},
        // A mod record's folder path.
        {R"({"mods": [{"name": "A", "folderPath": "{folder}{dir}"}]})",
         "at /mods/0/folderPath: unknown placeholder {dir}; expected one of: {folder}, {folder:/}, {sep}, {drive}"},
        {R"({"mods": [{"name": "A", "folderPath": "{folder"}]})",
         "at /mods/0/folderPath: a '{' without its '}' at character 1"},
        {R"({"mods": [{"name": "A", "folderPath": "x}"}]})",
         "at /mods/0/folderPath: a '}' without its '{' at character 2"},
        // The targets a scenario is limited to, and lines that must not appear.
        {R"({"targets": []})", "at /targets: expected at least one target (leave out \"targets\" for every target)"},
        {R"({"targets": ["Windows"]})", "at /targets/0: unknown target \"Windows\"; expected one of: linux, windows"},
        {R"({"targets": "linux"})", "at /targets: expected an array, got a string"},
        {R"({"targets": ["linux", "windows", "linux"]})", "at /targets/2: the target \"linux\" is listed twice"},
        {R"({"expect": {"absent": "x"}})", "at /expect/absent: expected an array, got a string"},
        {R"({"expect": {"absent": [null]}})",
         "at /expect/absent/0: expected a log line: a string, or {\"text\", \"level\", \"lineFeed\"}; got null"},
        {R"({"expect": {"absent": [{"level": 2}]}})", "at /expect/absent/0: missing key \"text\""},
        {R"({"expect": {"absent": [{"text": "x", "level": "2"}]}})",
         "at /expect/absent/0/level: expected an integer, got a string"},
        {With(
             R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "expect": {"absent": [{"text": "x", "linefeed": true}]}}}])"),
         "at /timeline/0/call/expect/absent/0/linefeed: unknown key \"linefeed\""},
    };
    // The checks are EXPECT, not ASSERT, so a failing case does not stop the ones after it.
    for (const auto& c : cases) {
        // Adds the scenario text to a failure inside this pass of the loop. Without it the output
        // would not say which case failed, as they share one line of code.
        SCOPED_TRACE(c.text);
        // Searches anywhere in the message, because the pieces may start after the file name. The
        // second ErrorOf call is evaluated only when the check fails, to print the full message.
        EXPECT_NE(ErrorOf(c.text).find(c.message), std::string::npos) << ErrorOf(c.text);
    }
}

// Covers two rules at once: a text may hold code units that are not valid UTF-16, and the timeline
// comes out sorted by time, with the loads that definitions ask for merged into it.
TEST(ScenarioReader, TextsHoldAnyCodeUnitsAndEventsRunInTimeOrderWithScheduledLoadsFirst)
{
    // The call at 0.5 s is written before the notification at frame 2, although it happens later,
    // so the result is right only if the reader sorts the events. The two entries also use the two
    // ways to give a time, "at" and "frame".
    std::string text = With(R"("clock": {"delta": 0.1, "seconds": 1},
        "timeline": [{"at": 0.5, "call": {"function": "L_C:F", "args": {"S": {"utf16": ["a", 55296, "b"]}}}},
                     {"frame": 2, "notify": "on_update"}])");
    // The closing part of object "O" in the shared definitions. It has to match that text exactly:
    // if it were not found, find would return npos and replace would throw std::out_of_range.
    const std::string object = R"("class": "L_C"})";
    // Gives the object a load at 0.5 s, the same moment as the call, so that the order of the two
    // within one frame is put to the test.
    text.replace(text.find(object), object.size(), R"("class": "L_C", "load": 0.5})");
    auto s = sc::read_scenario(text, "s.json");
    // The text has no "name" key, so the name comes from the file name "s.json" without its
    // extension.
    EXPECT_EQ(s.name, "s");
    // One second at 0.1 s a frame gives ten frames, although 0.1 has no exact binary form;
    // rounding must not add or lose a frame.
    EXPECT_EQ(s.deltas.size(), 10u);
    // Three events from two timeline entries: the third is the object's scheduled load. ASSERT
    // stops the test here if the count is wrong, because the lines below index the list.
    ASSERT_EQ(s.timeline.size(), 3u);
    EXPECT_EQ(s.timeline[0].type, sc::Event::Type::Notify);
    EXPECT_EQ(s.timeline[0].frame, 2u);
    // The load comes before the call of the same time, so what a definition schedules for a moment
    // is in place when the timeline's own events of that moment run.
    EXPECT_EQ(s.timeline[1].type, sc::Event::Type::LoadObject);
    EXPECT_EQ(s.timeline[2].type, sc::Event::Type::Call);
    // Shows that the two events really share a frame; otherwise their order would follow from time
    // alone and prove nothing about loads going first.
    EXPECT_EQ(s.timeline[1].frame, s.timeline[2].frame);
    // Index 0 although "S" is the function's third parameter: args holds the arguments the call
    // gives, not a slot for each parameter. std::get throws if the literal holds another type than
    // text.
    const auto& units = std::get<sc::Text>(s.timeline[2].call.args[0].literal.value);
    // 55296 is 0xD800, the first half of a surrogate pair with no second half. It must arrive
    // unchanged, neither refused nor replaced.
    EXPECT_EQ(units, (sc::Text{u'a', static_cast<char16_t>(0xD800), u'b'}));
}

TEST(ScenarioReader, ARepeatedPieceOfTextIsJoinedInPlaceUpToTheLongestText)
{
    // Takes the JSON array for "utf16" and returns the text the reader builds from it. The four
    // closing braces after the array end the value of "S", the arguments, the call and the event,
    // in that order.
    auto text_of = [](const std::string& units) {
        auto s = sc::read_scenario(
            With(R"("timeline": [{"at": 0, "call": {"function": "L_C:F", "args": {"S": {"utf16": )" + units + "}}}}]"),
            "s.json");
        // The lambda's deduced return type is a value, so the text is copied out before the local
        // scenario is destroyed.
        return std::get<sc::Text>(s.timeline[0].call.args[0].literal.value);
    };
    // Traced: "<" is one unit, the piece of 'a' and 56320 (0xDC00) taken three times is six, "z"
    // taken zero times adds nothing, and ">" is one, eight units in all. A repeated piece may
    // itself be an array, and a count of 0 is accepted.
    EXPECT_EQ(text_of(R"(["<", {"repeat": ["a", 56320], "count": 3}, {"repeat": "z", "count": 0}, ">"])"),
              (sc::Text{u'<', u'a', 0xDC00, u'a', 0xDC00, u'a', 0xDC00, u'>'}));
    // 4 units times 1048576 is 4194304, exactly the longest text allowed. The limit is inclusive:
    // the case in the table above that is one unit longer is refused.
    sc::Text longest = text_of(R"([{"repeat": "abcd", "count": 1048576}])");
    EXPECT_EQ(longest.size(), sc::kMaxTextUnits);
    // The end of the text is a whole "abcd", so the last repetition was not cut short to reach the
    // size.
    EXPECT_EQ(longest.substr(longest.size() - 4), u"abcd");
}

// Files in another encoding get a message that names the encoding. A JSON syntax error at the
// first odd byte would not tell the user what is wrong.
TEST(ScenarioReader, AFileThatIsNotUtf8TextIsRefusedBeforeItsJsonIsRead)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        std::string message;
    };
    // The s suffix matters: it keeps the NUL bytes, where a plain literal would end at the first
    // one. The UTF-32 little-endian mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the
    // longer mark has to be recognised first. Without a mark, the positions of the zero bytes tell
    // the encodings apart. In the last two cases the NUL stands alone in UTF-8 text, so its line
    // and column are reported, both counted from 1: `{"name": "a` is 11 characters, hence column
    // 12.
    const Case cases[] = {
        {"\xFF\xFE{\0}\0"s, "s.json: a UTF-16 file (little-endian, with a byte order mark); scenario files are UTF-8"},
        {"\xFE\xFF\0{\0}"s, "s.json: a UTF-16 file (big-endian, with a byte order mark); scenario files are UTF-8"},
        {"{\0}\0"s, "s.json: a UTF-16 file (little-endian); scenario files are UTF-8"},
        {"\0{\0}"s, "s.json: a UTF-16 file (big-endian); scenario files are UTF-8"},
        {"\xFF\xFE\0\0{\0\0\0"s,
         "s.json: a UTF-32 file (little-endian, with a byte order mark); scenario files are UTF-8"},
        {"\0\0\xFE\xFF\0\0\0{"s,
         "s.json: a UTF-32 file (big-endian, with a byte order mark); scenario files are UTF-8"},
        {"{\0\0\0}\0\0\0"s, "s.json: a UTF-32 file (little-endian); scenario files are UTF-8"},
        {"\0\0\0{"s, "s.json: a UTF-32 file (big-endian); scenario files are UTF-8"},
        {"{\"name\": \"a\"}\n\0{\"expect\": {}}"s,
         "s.json:2:1: a NUL byte; scenario files are UTF-8 text, which holds none"},
        {"{\"name\": \"a\0b\"}"s, "s.json:1:12: a NUL byte"},
    };
    for (const auto& c : cases) {
        // The trace shows the expected message instead of the text, since the texts hold NUL bytes
        // and bytes that are not UTF-8.
        SCOPED_TRACE(c.message);
        // Compares the start of the message, not just any part of it, so the wording must follow
        // the file name directly with no JSON path between. Some expected messages are shorter
        // than the real one, which is why the real one is cut to their length.
        EXPECT_EQ(ErrorOf(c.text).substr(0, c.message.size()), c.message) << ErrorOf(c.text);
    }
    // A UTF-8 byte order mark is only a mark: the file reads as UTF-8.
    EXPECT_EQ(sc::read_scenario("\xEF\xBB\xBF{\"name\": \"marked\"}", "s.json").name, "marked");
}

// Messages quote input that may be of any size. These cases check that a long quote keeps 16
// characters at each end with its full length after it, and that the message as a whole stays
// short.
TEST(ScenarioReader, LongInputInAMessageKeepsItsFirstAndLastCharactersAndSaysItsLength)
{
    // 1 + 4998 + 1 makes 5000 digits. The differing first and last digit show that both ends of
    // the excerpt come from the right places.
    const std::string digits = "1" + std::string(4998, '5') + "9";
    std::string overflow = ErrorOf(R"({"clock": {"frames": )" + digits + "}}");
    EXPECT_NE(
        overflow.find(
            "s.json: not valid JSON: number overflow parsing '1555555555555555...5555555555555559' (5000 characters)"),
        std::string::npos)
        << overflow;
    EXPECT_LT(overflow.size(), 200u);

    // With the "x" added below the key has 3001 characters. The "x" must survive as the last
    // character of the excerpt.
    std::string key(3000, 'k');
    std::string unknown = ErrorOf("{\"" + key + "x\": 1}");
    EXPECT_NE(unknown.find("unknown key \"kkkkkkkkkkkkkkkk...kkkkkkkkkkkkkkkx\" (3001 characters)"), std::string::npos)
        << unknown;
    // The bound is wider than for the number above because this message also lists the keys that
    // would be accepted.
    EXPECT_LT(unknown.size(), 400u);

    // An object with a repeated key, 3000 arrays deep. The top level is an array, which the reader
    // would refuse too, but the repeated key is what gets reported, so that check runs before the
    // check of the file's shape. It must also cope with this depth of nesting.
    std::string deep = ErrorOf(std::string(3000, '[') + R"({"a": 1, "a": 2})" + std::string(3000, ']'));
    // "s.json: at " is 11 characters and "/0/0/" is 5, which makes 16.
    EXPECT_EQ(deep.substr(0, 16), "s.json: at /0/0/");
    // The full path would repeat "/0" 3000 times, about 6000 characters. It is cut in the middle,
    // so the start and the place of the mistake both stay readable.
    EXPECT_NE(deep.find("/0/.../0/0/"), std::string::npos) << deep;
    EXPECT_NE(deep.find("/0/0/a: the key \"a\" appears twice in this object"), std::string::npos) << deep;
    EXPECT_LT(deep.size(), 400u);

    // A raw control character is not allowed inside a JSON string, so the parser stops there and
    // its message quotes what it read last.
    std::string control = ErrorOf("{\"name\": \"" + std::string(4000, 'a') + "\x01\"}");
    // The 4009 characters are the opening quote, 4000 times 'a', and the 8 characters of
    // "<U+0001>", so the length counts the escaped form. The last 16 are eight 'a' and that
    // escape.
    EXPECT_NE(control.find("last read: '\"aaaaaaaaaaaaaaa...aaaaaaaa<U+0001>' (4009 characters)"), std::string::npos)
        << control;
    EXPECT_LT(control.size(), 400u);
}

// The same shortening, for names the file defines or refers to and for lists of allowed names
// built from the file, which could otherwise grow as large as the file.
TEST(ScenarioReader, NamesAndListsFromTheFileAreCutInEveryMessageThatQuotesThem)
{
    const std::string name(5000, 'n');
    // The expected form of the 5000-character name in a message: 16 characters, three dots, 16
    // characters, then the length outside the quotes.
    const std::string cut = "\"nnnnnnnnnnnnnnnn...nnnnnnnnnnnnnnnn\" (5000 characters)";
    // Joins 20000 property definitions for the last case, with a comma before each one but the
    // first.
    std::string properties;
    for (int i = 0; i < 20000; ++i)
        properties += std::string(i ? ", " : "") + R"({"name": "Property)" + std::to_string(i) +
                      R"(", "type": "byte"})";
    struct Case {
        std::string text;
        std::string message;
    };
    // In the first case the two paths differ and only the names taken from them clash. In the
    // last, 8 names are listed and 20000 - 8 = 19992 are counted.
    const Case cases[] = {
        {R"({"classes": [{"path": "/A.)" + name + R"("}, {"path": "/B.)" + name + R"("}]})",
         "at /classes/1: the name " + cut + " is already used by a class"},
        {With(R"("timeline": [{"at": 0, "call": {"function": "L_C:)" + name + R"("}}])"),
         "class \"L_C\" has no function " + cut},
        {R"({"classes": [{"path": "/A.A", "functions": [{"name": ")" + name + R"("}, {"name": ")" + name + R"("}]}]})",
         "the function " + cut + " is declared twice in this class"},
        {With(R"("expect": {"rows": [{"table": ")" + name + R"(", "row": "R", "values": {}}]})"),
         "no table named " + cut},
        {R"({"classes": [{"path": "/A.A_C", "properties": [)" + properties +
             R"(]}], "objects": [{"path": "/O.O", "class": "A_C", "values": {"Nope": 1}}]})",
         "unknown member \"Nope\" of class \"A_C\"; expected one of: Property0, Property1, Property2, Property3, "
         "Property4, Property5, Property6, Property7 and 19992 more"},
    };
    for (const auto& c : cases) {
        // Read once and kept, as the message is used in both checks and the last case's text is
        // several hundred thousand characters long.
        const std::string message = ErrorOf(c.text);
        EXPECT_NE(message.find(c.message), std::string::npos) << message.substr(0, 600);
        // Bounds the length as well as the wording, since a message could hold the expected piece
        // and still quote the long input elsewhere. On failure only the first 600 characters are
        // printed.
        EXPECT_LT(message.size(), 400u) << message.substr(0, 600);
    }
}

TEST(ScenarioReader, NonFiniteDeltasAreFramesThatAddNoTimeToTheClock)
{
    // 0.125 and 0.25 have exact binary forms, so the sum of the deltas meets the event's time
    // without rounding. JSON has no literal for these special values, so they are written as
    // strings.
    auto s = sc::read_scenario(
        R"({"clock": {"deltas": [0.125, "nan", "inf", "-inf", 0.125]}, "timeline": [{"at": 0.25, "notify": "on_update"}]})",
        "s.json");
    ASSERT_EQ(s.deltas.size(), 5u);
    // NaN is not equal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(s.deltas[1]));
    EXPECT_EQ(s.deltas[2], std::numeric_limits<float>::infinity());
    EXPECT_EQ(s.deltas[3], -std::numeric_limits<float>::infinity());
    ASSERT_EQ(s.timeline.size(), 1u);
    // The three special deltas still count as frames: the clock stands at 0.125 from frame 1 to
    // frame 4 and reaches 0.25 at frame 5. Had one of them been added to the clock, the time would
    // have become NaN or infinite and no later event could be placed.
    EXPECT_EQ(s.timeline[0].frame, 5u); // 0.125 + 0 + 0 + 0 + 0.125
    EXPECT_EQ(s.timeline[0].time, 0.25);

    // A single special delta works together with "frames", which states the number of frames
    // directly. With "seconds" it is refused, because a run length cannot be divided by it.
    auto repeated = sc::read_scenario(R"({"clock": {"delta": "nan", "frames": 3}})", "s.json");
    ASSERT_EQ(repeated.deltas.size(), 3u);
    EXPECT_TRUE(std::isnan(repeated.deltas[2]));
}

TEST(ScenarioReader, AFunctionWithALoadOfItsOwnIsScheduledAndMayBeLoadedAndUnloadedByName)
{
    // The class loads at 0.5 s and "F" at 1.0 s, while "G" has no load of its own and comes with
    // the class. "F" can be unloaded by name only because it has that load. Four frames of 0.5 s
    // make a run of 2 s, so the unload at 1.5 s lies inside it.
    auto s = sc::read_scenario(R"({"clock": {"delta": 0.5, "frames": 4},
        "classes": [{"path": "/Game/L.L_C", "load": 0.5, "functions": [{"name": "F", "load": 1.0}, {"name": "G"}]}],
        "timeline": [{"at": 1.5, "unload": "L_C:F"}],
        "expect": {"lookups": {"findObject": ["/Game/L.L_C", "/Game/L.L_C:F"],
                               "functionByName": {"counts": {"F": 2, "G": 0}}}}})",
                               "s.json");
    ASSERT_EQ(s.classes.size(), 1u);
    // Checked with ASSERT because the next line dereferences the optional.
    ASSERT_TRUE(s.classes[0].functions[0].load.has_value());
    EXPECT_EQ(s.classes[0].functions[0].load->seconds, 1.0);
    // An empty load means that the function follows its class, not that it never loads.
    EXPECT_FALSE(s.classes[0].functions[1].load.has_value());
    // Two scheduled loads and the one written event. "G" adds no event of its own.
    ASSERT_EQ(s.timeline.size(), 3u);
    EXPECT_EQ(s.timeline[0].type, sc::Event::Type::LoadObject);
    EXPECT_EQ(s.timeline[0].target, "L_C");
    EXPECT_EQ(s.timeline[1].type, sc::Event::Type::LoadObject);
    // Functions are addressed as "Class:Function" in events, while the lookup expectations further
    // down use the full object path.
    EXPECT_EQ(s.timeline[1].target, "L_C:F");
    // 1.0 s at 0.5 s a frame is frame 2.
    EXPECT_EQ(s.timeline[1].frame, 2u);
    EXPECT_EQ(s.timeline[2].type, sc::Event::Type::UnloadObject);
    EXPECT_EQ(s.timeline[2].target, "L_C:F");

    ASSERT_TRUE(s.expect.find_object.has_value());
    // A plain array of lookups is read as the sequence form, which keeps the paths in the order
    // written. The "counts" object below is stored as a list of items with their counts.
    EXPECT_EQ(s.expect.find_object->form, sc::LookupExpect::Form::Sequence);
    EXPECT_EQ(s.expect.find_object->sequence, (std::vector<std::string>{"/Game/L.L_C", "/Game/L.L_C:F"}));
    ASSERT_TRUE(s.expect.function_by_name.has_value());
    // Two entries, so the count of 0 for "G" is kept as an expectation and not dropped as empty.
    ASSERT_EQ(s.expect.function_by_name->counts.size(), 2u);
    EXPECT_EQ(s.expect.function_by_name->counts[0].item, "F");
    EXPECT_EQ(s.expect.function_by_name->counts[0].count, 2);
}

// The default matters to each scenario that does not list its notifications: a change to it
// changes what those scenarios run.
TEST(ScenarioReader, AScenarioWithoutItsOwnOrderGetsTheHostsFirstStartOrder)
{
    // Update is not part of the default list.
    EXPECT_EQ(sc::read_scenario("{}", "s.json").notifications,
              (std::vector<sc::Notification>{sc::Notification::UiInit, sc::Notification::CppModsLoaded,
                                             sc::Notification::UnrealInit, sc::Notification::ProgramStart}));
    // An empty list is not the same as a missing key: the scenario then has no notifications at
    // all, and the default is not filled in.
    EXPECT_TRUE(sc::read_scenario(R"({"notifications": []})", "s.json").notifications.empty());
}

// The reader links no host library: its own texts, kinds and notifications
// must read exactly as the host's.
TEST(ScenarioReader, ItsTextsKindsAndNotificationsAreTheHostsOwn)
{
    using namespace std::string_literals;
    // Valid text of one to four bytes a character, then malformed input: a byte that starts
    // nothing, sequences cut after one, two and three bytes, a wrong second byte, stray
    // continuation bytes, a five-byte form, an encoded surrogate and a value past the last code
    // point. The test does not say what these turn into, only that both converters agree, so a
    // change to one of them has to be made in the other.
    const std::string utf8[] = {
        "",
        "plain",
        "h\xC3\xA9llo",
        "\xE2\x82\xAC and \xF0\x9F\x98\x80",
        "nul\0inside"s,
        "\xFF lone byte",
        "\xC3",
        "\xE2\x82",
        "\xF0\x9F\x98",
        "\xC3\x28",
        "\x80\x80",
        "\xF8\x88\x80\x80\x80",
        "\xED\xA0\x80 encoded surrogate",
        "\xF4\x90\x80\x80 past U+10FFFF",
    };
    for (const auto& text : utf8) {
        SCOPED_TRACE(text);
        RC::StringType host = sim::from_utf8(text);
        // The host's string is copied unit by unit into an sc::Text, so the values are compared
        // even where the two character types differ.
        EXPECT_EQ(sc::text_from_utf8(text), sc::Text(host.begin(), host.end()));
    }
    // The same idea in the other direction, mostly with surrogates: alone, at the end, before
    // another character, and as the highest valid pair, DBFF DFFF, which is U+10FFFF. In D800 D800
    // DC00 the first unit is unpaired and the other two form U+10000, so a converter must not
    // swallow the second unit with the first.
    const sc::Text utf16[] = {
        u"",
        u"plain",
        u"\u00E9\u20AC",
        u"\U0001F600",
        {0xD800},
        {0xDC00, u'x'},
        {u'x', 0xD83D},
        {0xDBFF, 0xDFFF},
        {0xD800, 0xD800, 0xDC00},
        {u'a', 0, u'b'},
    };
    for (const auto& text : utf16) {
        RC::StringType host(text.begin(), text.end());
        EXPECT_EQ(sc::display_utf8(text), sim::to_display_utf8(host));
    }

    using HK = sim::PropertyKind;
    // Pairs each of the reader's kinds with the host's by hand. The loop checks only what is
    // listed, so a kind added to both sides must be added here as well or a difference would go
    // unnoticed.
    const std::pair<sc::Kind, HK> kinds[] = {
        {sc::Kind::Int32, HK::Int32},   {sc::Kind::Int64, HK::Int64},   {sc::Kind::Float, HK::Float},
        {sc::Kind::Bool, HK::Bool},     {sc::Kind::Byte, HK::Byte},     {sc::Kind::Name, HK::Name},
        {sc::Kind::String, HK::String}, {sc::Kind::Object, HK::Object},
    };
    for (auto [kind, host] : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        // The reader judges offsets and overlaps with its own sizes and alignments, for example
        // that an int64 at offset 8 fills bytes 8 to 15. If they differed from the host's, it
        // would accept layouts the host lays out differently, or refuse good ones.
        EXPECT_EQ(sc::size_of(kind), sim::size_of(host));
        EXPECT_EQ(sc::align_of(kind), sim::align_of(host));
    }

    using HN = sim::Notification;
    // Also a hand-written list: a new notification is compared only once it is added here.
    const std::pair<sc::Notification, HN> notifications[] = {
        {sc::Notification::UnrealInit, HN::UnrealInit},
        {sc::Notification::CppModsLoaded, HN::CppModsLoaded},
        {sc::Notification::Update, HN::Update},
        {sc::Notification::UiInit, HN::UiInit},
        {sc::Notification::ProgramStart, HN::ProgramStart},
    };
    // EXPECT_STREQ compares the characters; the two functions return separate C strings, whose
    // pointers need not be equal.
    for (auto [n, host] : notifications)
        EXPECT_STREQ(sc::to_string(n), sim::to_string(host));
}

// Reading must only build a description. If it created names in the host, a scenario that is
// merely read could change the result of a later one in the same process.
TEST(ScenarioReader, ReadingTouchesNoHostState)
{
    // This name must not be used by another test in the same program: once something adds it to
    // the host's name table, the last check fails although the reader did nothing.
    const RC::StringType name = STR("ScenarioReaderTests_NeverAdded");
    // The member has the type "name", the kind of value for which a reader tied to the host would
    // be most likely to create an FName.
    auto s = sc::read_scenario(R"({"structs": [{"path": "/S.S", "members": [{"name": "N", "type": "name"}]}],
        "tables": [{"path": "/T.T", "rowStruct": "S", "rows": [{"name": "R", "values": {"N": "ScenarioReaderTests_NeverAdded"}}]}]})",
                               "s.json");
    ASSERT_EQ(s.tables.size(), 1u);
    // The value is still plain text, although the member is a name: the conversion is left to
    // whoever binds the scenario.
    EXPECT_EQ(std::get<sc::Text>(s.tables[0].rows[0].values[0].literal.value), u"ScenarioReaderTests_NeverAdded");
    // The name stays unknown to the host's name table until a runner binds the scenario.
    EXPECT_TRUE(RC::Unreal::FName(name, RC::Unreal::FNAME_Find).IsNone());
}
