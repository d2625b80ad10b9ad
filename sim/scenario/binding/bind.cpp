/*
 * Builds a scenario's structs, classes, functions, tables and objects in the World and resolves
 * its names, literals and expectations into a Plan of pointers and host text. All state lives in
 * the Plan; a Binder only refers to it, so each free function at the end can work through a
 * temporary one. bind comes first: it builds the world, then binds the timeline and the closing
 * expectations against it. When objects are made or destroyed later, remake or rebind marks
 * bindings stale, and bound_event and closing_expectations resolve them again on request. Plan
 * entries point back into the Scenario, which must stay alive and in place as long as they are
 * used.
 */
#include "scenario/binding/plan.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace sim::scenario {
namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without a case.
// The return after it is reached only by a value outside the listed ones.
PropertyKind host_kind(Kind kind)
{
    switch (kind) {
    case Kind::Int32:
        return PropertyKind::Int32;
    case Kind::Int64:
        return PropertyKind::Int64;
    case Kind::Float:
        return PropertyKind::Float;
    case Kind::Bool:
        return PropertyKind::Bool;
    case Kind::Byte:
        return PropertyKind::Byte;
    case Kind::Name:
        return PropertyKind::Name;
    case Kind::String:
        return PropertyKind::String;
    case Kind::Object:
        return PropertyKind::Object;
    }
    return PropertyKind::Int32;
}

// m_objects and m_properties are references to the plan's own maps, so what one Binder registers
// is there for the next one.
class Binder {
public:
    Binder(const Scenario& scenario, BodyRecord& record, Plan& plan)
        : m_scenario(scenario), m_record(record), m_plan(plan), m_objects(plan.objects), m_properties(plan.properties)
    {
    }

    // Replaces the object registered under `name`, then marks later bindings stale because they
    // may hold the former pointer. An unknown name throws before anything is marked.
    void remake(const std::string& name, std::size_t next)
    {
        if (!make_declared(name))
            throw std::invalid_argument("no declaration of " + name + " to make anew");
        // emplace skips addresses that already have an entry, so this adds the new objects and
        // leaves the earlier names in place.
        for (const auto& [n, o] : m_objects)
            m_plan.names.emplace(o, n);
        rebind(next);
    }

    // Marks what comes after `next` as bound to a world that changed: each
    // event is bound again when it comes to run (bound_event), the closing
    // expectations when they are checked, so a run is linear in its events
    // however many destroy or make them.
    void rebind(std::size_t next)
    {
        // The mark only moves back here: with stale_from at 7, a change before event 4 makes it 4,
        // while one before event 9 leaves it at 7, since 7 and 8 still wait to be bound again.
        m_plan.stale_from = std::min(m_plan.stale_from, next);
        m_plan.expect_stale = true;
    }

    // Ask for events in ascending order. Binding event 5 moves the mark to 6, so a stale event 3
    // that was passed over would then count as fresh. The returned reference points into the plan,
    // and a later rebinding of the same index replaces what it refers to, its BoundCall included.
    const BoundEvent& bound_event(std::size_t index)
    {
        BoundEvent& e = m_plan.events.at(index);
        if (index >= m_plan.stale_from) {
            // The source pointer leads into the Scenario, not into the bound event, so it is still
            // good for building the replacement that overwrites `e`.
            e = event(*e.source);
            m_plan.stale_from = index + 1;
        }
        return e;
    }

    const BoundExpectations& closing_expectations()
    {
        if (m_plan.expect_stale) {
            m_plan.expect = expectations(m_scenario.expect);
            m_plan.expect_stale = false;
        }
        return m_plan.expect;
    }

    void bind()
    {
        // The world has to exist before anything below is bound: a name looked up earlier would
        // resolve to null and stay so in the plan.
        build_world();
        for (const auto& [name, object] : m_objects)
            m_plan.names.emplace(object, name);
        if (m_scenario.mods)
            for (const auto& mod : *m_scenario.mods)
                m_plan.mods.push_back({mod.name, from_utf8(mod.name)});
        for (auto n : m_scenario.notifications)
            m_plan.notifications.push_back(host_notification(n));
        m_plan.events.reserve(m_scenario.timeline.size());
        // One bound event per timeline entry, in the same order, so an index into the timeline is
        // also an index into plan.events.
        for (const auto& e : m_scenario.timeline)
            m_plan.events.push_back(event(e));
        m_plan.expect = expectations(m_scenario.expect);
    }

private:
    // The object a name stands for now: null once it is destroyed.
    UObject* object(const std::string& name) const
    {
        if (name.empty())
            return nullptr;
        // The map keeps the pointers of destroyed objects, hence the liveness check. An unknown
        // name gives null as well, whereas the makers that use m_objects.at throw
        // std::out_of_range for one and don't check liveness.
        auto it = m_objects.find(name);
        return it == m_objects.end() || !World::get().is_live(it->second) ? nullptr : it->second;
    }

    // Any load time other than Start means the object is created but not yet loaded.
    static bool loaded(const LoadTime& l) { return l.when == LoadTime::When::Start; }
    static std::vector<PropertySpec> specs(const std::vector<Member>& members)
    {
        std::vector<PropertySpec> out;
        out.reserve(members.size());
        for (const auto& m : members)
            if (m.not_modelled.empty()) // a member not modelled only takes its bytes (the layout's size)
                out.push_back({from_utf8(m.name), host_kind(m.kind), m.offset});
        return out;
    }

    // Each maker puts its object in the world, loaded as declared or (made
    // anew) at once, and under its scenario name.
    void make_struct(const StructSpec& s)
    {
        // A base struct must be declared before the structs derived from it, or at() throws.
        auto* super = s.super.empty() ? nullptr : static_cast<UScriptStruct*>(m_objects.at(s.super));
        UScriptStruct* made = World::get().create_struct(from_utf8(s.path), specs(s.members), super);
        // Members that are not modelled get no property, so the computed size can fall short. If
        // the modelled ones end at byte 24 and the declared size is 40, the struct becomes 40
        // bytes; a larger computed size is kept.
        made->GetPropertiesSize() = std::max(made->GetPropertiesSize(), s.size);
        m_objects[s.name] = made;
    }
    void make_function(UClass* cls, const std::string& class_name, const FunctionSpec& f, bool anew)
    {
        auto& world = World::get();
        // The block size is held in 16 bits, so a declared parameter block must not exceed 65535
        // bytes.
        UFunction* fn = world.add_function(cls, from_utf8(f.name), specs(f.params));
        // Parameters not modelled take their bytes of the block; the return value is flagged as the engine flags it.
        fn->GetParmsSize() = static_cast<std::uint16_t>(std::max<std::int32_t>(fn->GetParmsSize(), f.size));
        for (const auto& p : f.params)
            if (p.is_return && p.not_modelled.empty())
                if (FProperty* property = find_property(*fn, from_utf8(p.name)))
                    property->GetPropertyFlags() = static_cast<RC::Unreal::EPropertyFlags>(
                        property->GetPropertyFlags() | RC::Unreal::CPF_OutParm | RC::Unreal::CPF_ReturnParm);
        // The list sits in its own heap allocation because the body below and m_properties keep
        // its address; growing function_properties moves only the owning pointers.
        auto& properties =
            *m_plan.function_properties.emplace_back(std::make_unique<std::vector<FProperty*>>(properties_of(*fn)));
        // The body does nothing but record its parameters, and only while record.seen points
        // somewhere. It refers to the BodyRecord and the property list, so both must outlive the
        // function. Values are stored in property order, the order that seen() takes its indices
        // from.
        world.set_body(fn, [&record = m_record, &properties](UObject*, ParamBlock& params) {
            if (!record.seen)
                return;
            record.seen->assign(properties.size(), Value{});
            for (std::size_t i = 0; i < properties.size(); ++i)
                (*record.seen)[i] = read_property(*properties[i], params.data());
        });
        // Without a load time of its own, the function keeps the state add_function gave it. One
        // made anew is not unloaded here, whatever was declared.
        if (!anew && f.load && !loaded(*f.load))
            world.set_loaded(fn, false);
        m_objects[class_name + ":" + f.name] = fn;
        m_properties[fn] = &properties;
    }
    void make_class(const ClassSpec& c, bool anew)
    {
        // A scenario class named as super takes precedence over an engine class. It must be
        // declared earlier: a name not yet registered resolves to null, and the class is then made
        // without a super.
        UClass* super = !c.super_class.empty() ? static_cast<UClass*>(object(c.super_class))
                        : c.super.empty()      ? nullptr
                                               : World::get().engine_class_named(from_utf8(c.super));
        UClass* cls = World::get().create_class(from_utf8(c.path), anew || loaded(c.load), super);
        m_objects[c.name] = cls;
        if (!c.properties.empty())
            World::get().add_class_properties(cls, specs(c.properties));
        // Properties at the game's offsets end where the game's do (a subclass's
        // may start in the last one's padding); those not modelled still take
        // their bytes of every object.
        const bool placed =
            std::any_of(c.properties.begin(), c.properties.end(), [](const Member& m) { return m.offset >= 0; });
        // For example, if the last placed property is one byte at offset 40 and the declared size
        // is 41, the class ends at 41 even if the layout had rounded it up to 48, so a subclass
        // may place a property at 41. Without placed offsets, the size can only grow.
        cls->GetPropertiesSize() = placed ? c.size : std::max(cls->GetPropertiesSize(), c.size);
        for (const auto& f : c.functions)
            make_function(cls, c.name, f, anew);
    }
    // Makes the table without rows; make_rows fills it once the objects its values may point to
    // exist.
    void make_table(const TableSpec& t, bool anew)
    {
        m_objects[t.name] = World::get().create_table(
            from_utf8(t.path), static_cast<UScriptStruct*>(m_objects.at(t.row_struct)), anew || loaded(t.load));
    }
    void make_rows(const TableSpec& t)
    {
        auto* table = static_cast<UDataTable*>(m_objects.at(t.name));
        for (const auto& r : t.rows) {
            std::uint8_t* row = World::get().add_row(table, from_utf8(r.name));
            // Each value must name a modelled member of the row struct, since the property found
            // is dereferenced directly.
            for (const auto& v : r.values)
                write_property(*table->GetRowStruct()->FindProperty(FName(from_utf8(v.member))), row,
                               value_of(v.literal));
        }
    }
    void make_object(const ObjectSpec& o, bool anew)
    {
        // An outer that is not registered yet or is no longer live gives null, so in the first
        // build an outer must be declared before the objects inside it.
        UObject* outer = o.outer.empty() ? nullptr : object(o.outer);
        m_objects[o.name] = World::get().create_object(static_cast<UClass*>(m_objects.at(o.cls)), from_utf8(o.path),
                                                       anew || loaded(o.load), outer);
    }
    void set_object_values(const ObjectSpec& o)
    {
        UObject* object = m_objects.at(o.name);
        // The lookup covers inherited properties too. The object's own address is the base for the
        // write, as property offsets count from there.
        for (const auto& v : o.values)
            write_property(*object->GetPropertyByNameInChain(FName(from_utf8(v.member))), object, value_of(v.literal));
    }

    // The declaration of `name` made anew; false if there is none.
    bool make_declared(const std::string& name)
    {
        // The first match wins, in the order structs, classes with their functions, tables,
        // objects. Rows and values are written at once here, as there is no later pass to do it.
        for (const auto& st : m_scenario.structs)
            if (st.name == name) {
                make_struct(st);
                return true;
            }
        for (const auto& c : m_scenario.classes) {
            if (c.name == name) {
                // Making a class anew also makes all its declared functions anew, each with a new
                // property list and body.
                make_class(c, true);
                return true;
            }
            for (const auto& f : c.functions)
                if (c.name + ":" + f.name == name) {
                    // A single function is added to the class as it stands now, so that class must
                    // be live.
                    make_function(static_cast<UClass*>(object(c.name)), c.name, f, true);
                    return true;
                }
        }
        for (const auto& t : m_scenario.tables)
            if (t.name == name) {
                make_table(t, true);
                make_rows(t);
                return true;
            }
        for (const auto& o : m_scenario.objects)
            if (o.name == name) {
                make_object(o, true);
                set_object_values(o);
                return true;
            }
        return false;
    }

    void build_world()
    {
        // Structs precede tables and classes precede objects because the later makers look the
        // earlier ones up with at().
        for (const auto& s : m_scenario.structs)
            make_struct(s);
        for (const auto& c : m_scenario.classes)
            make_class(c, false);
        for (const auto& t : m_scenario.tables)
            make_table(t, false);
        for (const auto& o : m_scenario.objects)
            make_object(o, false);
        // Rows and property values last: they may refer to any object.
        for (const auto& t : m_scenario.tables)
            make_rows(t);
        for (const auto& o : m_scenario.objects)
            set_object_values(o);
    }

    Value value_of(const Literal& literal) const
    {
        // An object reference becomes a plain pointer at the moment of binding, or null if the
        // object is not live. This is why values must be bound again after the world changes.
        if (literal.kind == Kind::Object)
            return object(literal.object_ref);
        struct Visitor {
            Kind kind;
            Value operator()(std::monostate) const { return {}; }
            Value operator()(std::int32_t v) const { return v; }
            Value operator()(std::int64_t v) const { return v; }
            Value operator()(float v) const { return v; }
            Value operator()(bool v) const { return v; }
            Value operator()(std::uint8_t v) const { return v; }
            Value operator()(const Text& t) const
            {
                // Text is the one alternative that needs the kind: the same characters become an
                // FName for a Name literal and a host string otherwise.
                if (kind == Kind::Name)
                    return FName(host_text(t));
                return host_text(t);
            }
        };
        return std::visit(Visitor{literal.kind}, literal.value);
    }

    BoundValue bound(const NamedLiteral& v) const
    {
        BoundValue b;
        b.source = &v;
        b.value = value_of(v.literal);
        return b;
    }

    // Parameter values, reached as a ParamBlock reaches them by name.
    std::vector<BoundValue> params(UFunction* fn, const std::vector<NamedLiteral>& values) const
    {
        // Every given value yields an entry, even one that cannot be placed; in_block tells
        // whether its property lies wholly within the parameter block.
        std::vector<BoundValue> out;
        for (const auto& v : values) {
            BoundValue b = bound(v);
            b.name = from_utf8(v.member);
            // A function destroyed for now: the call is bound again when it is made anew.
            if (!fn) {
                b.in_block = false;
                out.push_back(std::move(b));
                continue;
            }
            b.property = find_property(*fn, b.name);
            // The offset is tested for being negative before the cast, which would turn it into a
            // huge unsigned number. In a block of 16 bytes, 4 bytes at offset 12 end at 16 and
            // fit; 16 bytes at offset 8 end at 24 and do not.
            b.in_block = b.property && b.property->GetOffset_Internal() >= 0 &&
                         static_cast<std::size_t>(b.property->GetOffset_Internal()) +
                                 static_cast<std::size_t>(b.property->GetSize()) <=
                             static_cast<std::size_t>(fn->GetParmsSize());
            out.push_back(std::move(b));
        }
        return out;
    }

    // Parameter values as the body records them: by the names its properties show.
    std::vector<BoundValue> seen(UFunction* fn, const std::vector<NamedLiteral>& values) const
    {
        std::vector<BoundValue> out;
        // Unlike params, this returns no entries at all while the function is destroyed, as there
        // is no property list to index.
        if (!fn)
            return out;
        const auto& properties = *m_properties.at(fn);
        for (const auto& v : values) {
            BoundValue b = bound(v);
            // Names are compared as display UTF-8, not as FName. If several properties show the
            // same name, the last one counts; with no match, seen_index keeps its initial value.
            for (std::size_t i = 0; i < properties.size(); ++i)
                if (to_display_utf8(properties[i]->GetName()) == v.member)
                    b.seen_index = i;
            out.push_back(std::move(b));
        }
        return out;
    }

    BoundExpectations expectations(const Expectations& x) const
    {
        BoundExpectations out;
        out.source = &x;
        if (x.log)
            for (const auto& line : x.log->lines)
                out.log.push_back({host_text(line.text), line.level});
        if (x.absent)
            for (const auto& line : x.absent->lines)
                out.absent.push_back(host_text(line.text));
        for (const auto& r : x.rows) {
            BoundRowExpect row;
            row.source = &r;
            // dynamic_cast gives null both for a name that is not live and for an object that is
            // no table. The row's values are then bound without a property.
            row.table = dynamic_cast<UDataTable*>(object(r.table));
            row.row = FName(from_utf8(r.row));
            for (const auto& v : r.values) {
                BoundValue b = bound(v);
                if (row.table)
                    b.property = row.table->GetRowStruct()->FindProperty(FName(from_utf8(v.member)));
                row.values.push_back(std::move(b));
            }
            out.rows.push_back(std::move(row));
        }
        for (const auto& o : x.objects) {
            BoundObjectExpect bound_object;
            bound_object.source = &o;
            bound_object.object = object(o.object);
            for (const auto& v : o.values) {
                BoundValue b = bound(v);
                if (bound_object.object)
                    b.property = bound_object.object->GetPropertyByNameInChain(FName(from_utf8(v.member)));
                bound_object.values.push_back(std::move(b));
            }
            out.objects.push_back(std::move(bound_object));
        }
        for (const auto& e : x.exports) {
            BoundExportExpect exported;
            exported.source = &e;
            exported.mod = from_utf8(e.mod);
            for (const auto& f : e.fields) {
                BoundFieldExpect field;
                field.source = &f;
                // Only these two forms refer to something that needs resolving; a field of another
                // form carries just its source.
                if (f.form == FieldExpect::Form::Object)
                    field.object = object(f.ref);
                else if (f.form == FieldExpect::Form::SharedCoreOf)
                    field.mod = from_utf8(f.ref);
                exported.fields.push_back(std::move(field));
            }
            out.exports.push_back(std::move(exported));
        }
        for (const auto& h : x.hooks)
            out.hooks.push_back({&h, dynamic_cast<UFunction*>(object(h.function))});
        return out;
    }

    // Resolves everything against the world as it is now, before the event itself runs. Types
    // without a target, such as PressKey, get only their source and time text.
    BoundEvent event(const Event& e) const
    {
        BoundEvent b;
        b.source = &e;
        b.context = at_time(e.time);
        switch (e.type) {
        case Event::Type::Notify:
            b.notification = host_notification(e.notification);
            break;
        case Event::Type::LoadObject:
        case Event::Type::UnloadObject:
        case Event::Type::Destroy:
        case Event::Type::Make:
            b.object = object(e.target);
            break;
        case Event::Type::StartMod:
        case Event::Type::UninstallMod:
        case Event::Type::UnloadMod:
            b.mod = from_utf8(e.target);
            break;
        case Event::Type::ReloadMods:
        case Event::Type::PressKey:
            break;
        case Event::Type::Expect:
            b.expect = expectations(e.expect);
            break;
        case Event::Type::Call: {
            const CallSpec& c = e.call;
            auto call = std::make_unique<BoundCall>();
            // The key has the form make_function registers, "Class:Function". The function is
            // resolved first because args, after and body_saw are all bound against it.
            call->function = static_cast<UFunction*>(object(c.cls + ":" + c.function));
            call->self = object(c.self);
            // For a plain call of Open on class Door at 1.5 seconds this gives "at 1.500 s: call
            // of Door:Open".
            call->what = b.context + (c.process_event ? "ProcessEvent of " : "call of ") + c.cls + ":" + c.function;
            call->process_event = c.process_event;
            call->args = params(call->function, c.args);
            call->after = params(call->function, c.after);
            call->body_saw = seen(call->function, c.body_saw);
            call->expect = expectations(c.expect);
            b.call = std::move(call);
            break;
        }
        }
        return b;
    }

    const Scenario& m_scenario;
    // Function bodies capture this reference's target, not the Binder, so they keep working after
    // the Binder is gone.
    BodyRecord& m_record;
    Plan& m_plan;
    std::map<std::string, UObject*>& m_objects; // every scenario name, "Class:Function" included
    std::map<const UFunction*, const std::vector<FProperty*>*>& m_properties;
};

} // namespace

// Ends in a colon and a space so that a message can follow directly. snprintf cuts text that does
// not fit to 47 characters and still terminates it.
std::string at_time(double seconds)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "at %.3f s: ", seconds);
    return buf;
}

// Maps the scenario's enumeration to the host's by name, so the two need not share numeric values.
// The final return covers a value outside the enumerators.
sim::Notification host_notification(Notification notification)
{
    switch (notification) {
    case Notification::UnrealInit:
        return sim::Notification::UnrealInit;
    case Notification::CppModsLoaded:
        return sim::Notification::CppModsLoaded;
    case Notification::Update:
        return sim::Notification::Update;
    case Notification::UiInit:
        return sim::Notification::UiInit;
    case Notification::ProgramStart:
        return sim::Notification::ProgramStart;
    }
    return sim::Notification::UnrealInit;
}

// Looks only at the address and never dereferences it, so it can also be given a pointer to a
// destroyed object. The text for an unknown address varies by platform, since %p is
// implementation-defined.
std::string Plan::name_of(const void* pointer) const
{
    if (!pointer)
        return "null";
    if (auto it = names.find(pointer); it != names.end())
        return it->second;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", pointer);
    return std::string("unknown object at ") + buf;
}

// The function bodies made here go on writing to `record`, so it must live as long as they can be
// called.
void bind(const Scenario& scenario, BodyRecord& record, Plan& plan)
{
    Binder(scenario, record, plan).bind();
}

// `next` is the index of the first event that has yet to run; bindings from there on are renewed,
// earlier ones stay as they are.
void remake(const Scenario& scenario, BodyRecord& record, Plan& plan, const std::string& name, std::size_t next)
{
    Binder(scenario, record, plan).remake(name, next);
}

void rebind(const Scenario& scenario, BodyRecord& record, Plan& plan, std::size_t next)
{
    Binder(scenario, record, plan).rebind(next);
}

// The reference returned belongs to the plan, so it outlives the temporary Binder. An index past
// the timeline's end throws std::out_of_range.
const BoundEvent& bound_event(const Scenario& scenario, BodyRecord& record, Plan& plan, std::size_t index)
{
    return Binder(scenario, record, plan).bound_event(index);
}

const BoundExpectations& closing_expectations(const Scenario& scenario, BodyRecord& record, Plan& plan)
{
    return Binder(scenario, record, plan).closing_expectations();
}

} // namespace sim::scenario
