#pragma once
// A scenario bound to the host's world before it plays (and what a destroy
// or make changes, again as it comes): the objects it
// declares made, and every object, function, property, exported field, name
// and text it refers to resolved into the host's own terms. The runner plays
// the plan; the scenario it was bound from stays alive meanwhile.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "scenario/model/model.hpp"
#include "sim/devices.hpp"
#include "sim/loader.hpp"
#include "sim/world.hpp"

namespace sim::scenario {

// A member value of the scenario bound to a member of a layout.
struct BoundValue {
    const NamedLiteral* source = nullptr; // the member's name and the literal, for messages
    Value value;                          // the literal as the host holds it
    const FProperty* property = nullptr;
    // Parameters only: false for one a ParamBlock refuses (none of that name,
    // or it lies past the block); `name` then reaches it as the host does.
    bool in_block = true;
    StringType name;
    // bodySaw only: the position among the function's properties whose values
    // a body records, or npos.
    std::size_t seen_index = static_cast<std::size_t>(-1);
};

// What a function's body records while a call the runner makes runs.
struct BodyRecord {
    std::vector<Value>* seen = nullptr; // one value per property of the called function
};

struct BoundRowExpect {
    const RowExpect* source = nullptr;
    UDataTable* table = nullptr;
    FName row;
    std::vector<BoundValue> values;
};

struct BoundObjectExpect {
    const ObjectExpect* source = nullptr;
    UObject* object = nullptr; // null while destroyed
    std::vector<BoundValue> values;
};

struct BoundFieldExpect {
    const FieldExpect* source = nullptr;
    const void* object = nullptr; // Form::Object: the expected object
    StringType mod;               // Form::SharedCoreOf: the mod whose shared core is expected
};

struct BoundExportExpect {
    const ExportExpect* source = nullptr;
    StringType mod;
    std::vector<BoundFieldExpect> fields;
};

struct BoundHookExpect {
    const HookCountExpect* source = nullptr;
    UFunction* function = nullptr;
};

struct BoundExpectations {
    const Expectations* source = nullptr;
    std::vector<CaptureDevice::Entry> log; // the lines of source->log, as devices receive them
    std::vector<StringType> absent;        // the texts of source->absent's lines
    std::vector<BoundRowExpect> rows;
    std::vector<BoundObjectExpect> objects;
    std::vector<BoundExportExpect> exports;
    std::vector<BoundHookExpect> hooks;
};

struct BoundCall {
    UFunction* function = nullptr;
    UObject* self = nullptr;
    std::string what; // "at 3.500 s: call of Class:Function"
    bool process_event = false;
    std::vector<BoundValue> args;
    std::vector<BoundValue> after;
    std::vector<BoundValue> body_saw;
    BoundExpectations expect;
};

struct BoundEvent {
    const Event* source = nullptr;
    std::string context; // "at 3.500 s: "
    sim::Notification notification = sim::Notification::UnrealInit;
    UObject* object = nullptr; // LoadObject, UnloadObject, Destroy
    StringType mod;            // StartMod, UninstallMod, UnloadMod
    std::unique_ptr<BoundCall> call;
    BoundExpectations expect;
};

// A scenario mod as the host names it.
struct BoundMod {
    std::string name;
    StringType host_name;
};

struct Plan {
    std::vector<sim::Notification> notifications;
    std::vector<BoundEvent> events; // in the order they run
    BoundExpectations expect;       // after the last frame
    std::vector<BoundMod> mods;     // the "mods" list; empty without one
    // Every object the scenario names ("Class:Function" included), by pointer;
    // an object made anew adds its new pointer.
    std::unordered_map<const void*, std::string> names;
    // Each scenario name's object now, "Class:Function" included.
    std::map<std::string, UObject*> objects;
    // The properties a function's body records, by function.
    std::map<const UFunction*, const std::vector<FProperty*>*> properties;
    // The properties of each function, in order, as its body records them.
    std::vector<std::unique_ptr<std::vector<FProperty*>>> function_properties;
    // Events from this index on, and the closing expectations when
    // expect_stale, were bound before a destroy or make and are bound again
    // when they come (bound_event, closing_expectations).
    std::size_t stale_from = static_cast<std::size_t>(-1);
    bool expect_stale = false;

    // A scenario name for a pointer, else null or its address.
    std::string name_of(const void* pointer) const;
};

// "at 3.500 s: "
std::string at_time(double seconds);
// The host's notification for the scenario's.
sim::Notification host_notification(Notification notification);
// The host's text for a scenario's.
inline StringType host_text(const Text& text)
{
    return StringType(text.begin(), text.end());
}

// Makes the scenario's structs, classes, functions (each with a body that
// records its parameters into `record`), tables, rows and objects in the
// world, and binds everything the scenario refers to into `plan`, which the
// bodies refer to: it outlives the world's objects. Throws what the world
// throws.
void bind(const Scenario& scenario, BodyRecord& record, Plan& plan);

// A "make" event as it runs: the named object made anew in the world from its
// declaration (a class with its functions, a table with its rows), findable at
// once, and the events from `next` on and the closing expectations marked to
// be bound again, so that they refer to the new objects.
void remake(const Scenario& scenario, BodyRecord& record, Plan& plan, const std::string& name, std::size_t next);
// After a "destroy" event: the events from `next` on and the closing
// expectations marked to be bound again, a destroyed object as null.
void rebind(const Scenario& scenario, BodyRecord& record, Plan& plan, std::size_t next);
// The event at `index` as it is about to run, bound again first if a destroy
// or make came before it. Events are taken in order.
const BoundEvent& bound_event(const Scenario& scenario, BodyRecord& record, Plan& plan, std::size_t index);
// The closing expectations, bound again first if a destroy or make came before.
const BoundExpectations& closing_expectations(const Scenario& scenario, BodyRecord& record, Plan& plan);

} // namespace sim::scenario
