#include "help.hpp"

namespace ue4ss_sim {

const char* help_text()
{
    return R"(ue4ss-sim: runs native UE4SS mods without the game, through simulated game sessions.

usage:
  ue4ss-sim run [options] [SCENARIO ...]   play scenarios (none: the built-in default story)
  ue4ss-sim check [options] SCENARIO ...   read and check scenario files only; nothing runs
  ue4ss-sim default-story                  print the default story's scenario file
  ue4ss-sim import-dump DUMP [--only PATH_PREFIX ...] [--strict] [-o WORLD.json]
                                           the host's object dump as a world file (below)
  ue4ss-sim --help                         this text

SCENARIO is a .json file, or a folder whose *.json files are played in name order
(files ending in .schema.json are skipped).

options:
  --mods DIR       the Mods folder: any mods, each as DIR/<Name>/dlls/main.so (main.dll on
                   Windows; default: the Mods folder beside the program's folder).
                   A scenario without a "mods" list runs every mod folder of DIR as it is.
  --fixtures DIR   fixture mod libraries, as DIR/<Name>/main.so (main.dll on Windows; default:
                   the fixtures folder beside the program's folder); a scenario names them in "mods".
  --log FILE       also write the host log to FILE (default: UE4SS.log beside the program)
  --time           put the simulated time before each log text on the console, e.g. [   2.017]
  --quiet          do not print the host log on the console; only the report
  --record         write the log each scenario received into its file: every log expectation
                   that failed gets the lines received (a subsequence is left as written), and a
                   missing final one is added; the rest of the file stays as it is. What it
                   writes is what the mods did, not what they should do: the recorded lines
                   must be reviewed before they are kept. A run with --record never passes
                   (exit status 1).

Worlds from the game: in the game, the host's object dumper (Ctrl+J by default) writes
UE4SS_ObjectDump.txt beside UE4SS.dll. import-dump turns it into a world file: classes with
their super classes, functions and parameters (name, type, offset; ReturnValue flagged),
properties at the game's offsets, structs, enums and objects with their classes and outers.
  --only PATH_PREFIX  keep what lies under the path (repeatable), plus what it needs: super
                      classes, the structs and enums its members name, classes and outers of
                      kept objects. Without it the whole dump is kept.
  --strict            a reference to an address no line defines is an error (exit 2)
  -o WORLD.json       write the world there (default: the standard output)
Types the stand-in does not model are kept as "notModelled" with offset and size; the summary
on the standard error counts them, what was left unresolved and what was skipped. A dump
that is damaged or no dump exits 2 with the file, the line and what was expected.
  ue4ss-sim import-dump UE4SS_ObjectDump.txt --only /Game/Mods/MyMod/ -o my_world.json
A scenario names it in "world" (a file, or a list; relative to the scenario):
  "world": "my_world.json"
Its own structs, classes and objects add to the imported ones; one of an imported path
overrides that item (keys it leaves out are taken from the import); giving an imported
class's or struct's layout ("super", "functions", "properties", "members", "size") needs
"changesImportedLayout": true. Imported layouts are checked as the scenario's own are, the
message naming the dump's line.

Each scenario runs in a fresh world with a fresh copy of its mods, laid out in a temporary
Mods folder. The mods are loaded (start_mod), sent their notifications, then the clock runs
frame by frame: before each frame's engine tick, the timeline's events due by then run.

scenario file, in short (full documentation: docs/scenarios.md; JSON Schema:
docs/scenario.schema.json):
  {
    "name": "...", "description": "...",
    "targets": ["linux", "windows"],     (only there; elsewhere skipped and reported SKIP, never PASS)
    "mods": [ {"name": "MLoaf_AnimFramework"},
              {"name": "Trellis", "fixture": "Trellis", "enabled": true,
               "folderPath": "{folder:/}/"} ],        ({folder} {folder:/} {sep} {drive})
    "expectNotLoaded": ["Broken"],       (enabled mods expected not to load; any other that does not
                                          load fails the run, as does a run that loads no mod)
    "notifications": ["on_ui_init", "on_cpp_mods_loaded", "on_unreal_init", "on_program_start"],
                                           (sent at 0 s, in order; this is the default)
    "clock": {"delta": 0.0166667 | "fps": 60, "frames": 600 | "seconds": 10}  or  {"deltas": [...]},
             (a delta may be "nan", "inf" or "-inf"; those add no time to the clock)
    "world": "my_world.json" | ["a.json", "b.json"],   (imported worlds, import-dump)
    "structs": [ {"name": "ZukanRow", "path": "/Game/...", "members": [
                   {"name": "ZukanIndex", "type": "int32", "offset": 52}]} ],
    "classes": [ {"path": "/Game/Mods/.../X_C", "load": "start" | "never" | 2.5,
                  "super": "Actor" | NAME,   (an engine class, or a class declared before it)
                  "functions": [ {"name": "F", "params": [{"name": "P", "type": "object"}],
                                  "load": ...} ],       (a load of its own; default: with its class)
                  "properties": [{"name": "Brightness", "type": "int32"}]} ],  (held by its objects)
    "tables":  [ {"path": "/Game/...", "rowStruct": "ZukanRow", "load": ...,
                  "rows": [ {"name": "Row_01", "values": {"ZukanIndex": 12}} ]} ],
    "objects": [ {"path": "/Game/...", "class": "Proxy_C", "outer": NAME, "load": ...,
                  "values": {"Brightness": 10}} ],
    "timeline": [ {"at": 3.0 | "frame": 180, one of:
        "notify": "on_cpp_mods_loaded",   "load": NAME,   "unload": NAME,
        "destroy": NAME ("withClass": true),   "make": NAME,   (object death, made anew)
        "startMod": MOD,  "uninstallMod": MOD,  "unloadMod": MOD,  "reloadMods": true,
        "press": "F" | {"key": "F", "modifiers": ["CONTROL", "SHIFT", "ALT"]},   (a key press)
        "call": {"function": "Class:F" | "F", "self": NAME, "args": {"P": VALUE},
                 "expect": {"log": ..., "after": {"P": VALUE}, "bodySaw": {"P": VALUE}}},
        "processEvent": {...as "call"...},   (through UObject::ProcessEvent and its callbacks)
        "expect": EXPECTATIONS } ],
    "expect": EXPECTATIONS                                            (checked at the end)
  }
  types: int32 int64 float bool byte name string object. A NAME is an object's "name", or
  by default the last part of its path; a function is "Class:Function". VALUE: a number,
  true/false, a string, null (no object), an object's name, or {"utf16": [55296, "text"]}
  for any UTF-16 code units (unpaired surrogates included).
  EXPECTATIONS: {"log": [LINE ...] | {"exact": [...]} | {"subsequence": [...]},
                 "absent": [LINE ...],   (lines never received; level, lineFeed matched only if given)
                 "rows": [{"table": NAME, "row": "Row_01", "values": {...}}],
                 "objects": [{"object": NAME, "values": {"Brightness": 90}}],
                 "exports": [{"mod": MOD, "export": "Get_Brio_Anim_CORE" | "Get_Brio_CORE",
                              "fields": {"bComponentsValid": true, ...}}],
                 "tickCallbacks": ["owner/name", ...], "hooks": {"Class:F": 1},
                 "processEventCallbacks": {"registered": ["owner/name", ...],
                                           "runs": ... , "prevented": ...},   (as lookups)
                 "lookups": {"findObject": [PATH ...] | {"count": 3} | {"counts": {PATH: 1}},
                             "functionByName": [NAME ...] | {"count": 1} | {"counts": {...}}}}
  LINE: "text" (a line: the text, a line feed, level 1) or
        {"text": ..., "level": 1 | 2 | null, "lineFeed": false}   (level: any integer; default 1;
        the numbers of the log levels: docs/mod-headers.md).
  A timeline or final log (absent, lookups, ProcessEvent runs) expectation covers the lines (lookups) since the
  previous timeline or final one of its kind; a call's covers that call's only and does not move
  that point.
  A MOD is a name in "mods"; without a "mods" list, a mod folder of --mods.

Scenario files are UTF-8 JSON; a key given twice in one object is an error.

exit status: 0 every expectation held (a scenario skipped for another target is
reported as skipped, never as passed); 1 one or more failed, or the log could not be
written (the console or the log file); 2 unusable input (bad arguments, a bad scenario
file, a missing mod library, a file or folder that cannot be read): then nothing runs.
A mod that ends the process with exit() during a call from the host ends it with status
1 and a line naming the mod and the call; a crash (a signal, an exception) is named so too.

environment: UE4SS_SIM_VERDICT=FILE  the verdict channel of a test runner: FILE holds a
nonce; it is read and emptied before any mod loads, the variable removed, and at the
end FILE receives "ue4ss-sim verdict NONCE exit STATUS" and the closing lines.
)";
}

} // namespace ue4ss_sim
