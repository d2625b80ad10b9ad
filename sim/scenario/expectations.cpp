/*
 * Judges a scenario's expectations against what the world, the log capture and the loaded mod
 * libraries hold, and appends each verdict to the run's result through RunContext::add. Log lines
 * and lookups are growing lists, so they are judged only between two Marks taken with recorded();
 * advance_marks then moves the start past the lists an expectation has judged. Rows, exported
 * fields, tick callbacks and hooks carry no marks and are read as they stand when
 * check_expectations runs, so it has to be called at the moment the scenario describes. A failed
 * check never stops the ones after it.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scenario/exported_layouts.hpp"
#include "scenario/log_diff.hpp"
#include "scenario/run_context.hpp"
#include "scenario/value_text.hpp"

namespace sim::scenario {
namespace {

std::string expected_actual(const std::string& expected, const std::string& actual)
{
    return "expected: " + expected + "\n  actual: " + actual + "\n";
}

// Nine significant digits are enough to tell any two different floats apart, so a failed
// comparison never prints the same number on both sides.
std::string show_float(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

using ExportFn = void* (*)();

// Looks the symbol up and runs the export anew on every call. Null means no loader, no such
// symbol, or an export that itself returned null; callers can't tell these apart.
void* call_export(const RunContext& run, const std::string& mod, const char* name)
{
    if (!run.loader)
        return nullptr;
    auto fn = reinterpret_cast<ExportFn>(run.loader->symbol(from_utf8(mod), name));
    return fn ? fn() : nullptr;
}

std::string show_pointer(const RunContext& run, const void* p)
{
    std::string name = run.name_of(p);
    // A null pointer skips the search. For another, each scenario mod exporting Get_Brio_CORE is
    // asked for its core, and a match adds to the name, so one pointer may be shown with several
    // mods.
    if (p && run.scenario->mods)
        for (const auto& mod : *run.scenario->mods)
            if (run.loader && run.loader->symbol(from_utf8(mod.name), "Get_Brio_CORE") &&
                call_export(run, mod.name, "Get_Brio_CORE") == p)
                name += " (the shared core of " + mod.name + ")";
    return name;
}

// Reads one field straight from the memory at `base`, at the offset the exported layout gives, and
// adds exactly one check for it. The layout must know the export and list the field, since the
// entry found is used as it is.
void check_field(RunContext& run, const ExportExpect& x, const FieldExpect& f, const std::uint8_t* base,
                 const std::string& context)
{
    using Form = FieldExpect::Form;
    const ExportedField* field = nullptr;
    for (const auto& candidate : *exported_layout(x.export_name))
        if (f.field == candidate.name)
            field = &candidate;
    std::string what = context + x.export_name + "() of " + x.mod + ": field " + f.field;
    const std::uint8_t* at = base + field->offset;
    // The argument only picks the type to read; its value is overwritten. Copying the bytes avoids
    // any demand on the alignment of `at`.
    auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    switch (f.form) {
    case Form::Text: {
        const auto& actual = *reinterpret_cast<const RC::StringType*>(at);
        run.add(what, f.where, actual == f.text, expected_actual(quote(f.text), quote(actual)));
        return;
    }
    case Form::Null:
    case Form::Object:
    case Form::SharedCoreOf:
    case Form::NotNull: {
        const void* actual = load(static_cast<const void*>(nullptr));
        const void* expected = nullptr;
        std::string shown;
        // Has no expected pointer to compare with, so it is settled before the forms that share
        // the equality check below.
        if (f.form == Form::NotNull) {
            run.add(what, f.where, actual != nullptr, expected_actual("not null", show_pointer(run, actual)));
            return;
        }
        if (f.form == Form::Object) {
            expected = run.object(f.ref);
            shown = f.ref;
        } else if (f.form == Form::SharedCoreOf) {
            expected = call_export(run, f.ref, "Get_Brio_CORE");
            shown = "the shared core of " + f.ref;
            // Without this early failure a missing core would be a null `expected`, and a field
            // that is also null would pass.
            if (!expected) {
                run.add(what, f.where, false,
                        "expected: " + shown + "\n  but mod " + f.ref + " has no loaded library exporting Get_Brio_CORE\n");
                return;
            }
        } else {
            shown = "null";
        }
        run.add(what, f.where, actual == expected, expected_actual(shown, show_pointer(run, actual)));
        return;
    }
    case Form::HookIds:
    case Form::HookRegistered:
    case Form::HookUnregistered: {
        std::int32_t ids[2];
        std::memcpy(ids, at, sizeof ids);
        std::string actual = "[" + std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + "]";
        // Both ids must be zero to count as unregistered: [0, 0] is unregistered, while [5, 0] is
        // registered.
        bool zero = ids[0] == 0 && ids[1] == 0;
        if (f.form == Form::HookIds)
            run.add(what, f.where, ids[0] == f.ints[0] && ids[1] == f.ints[1],
                    expected_actual("[" + std::to_string(f.ints[0]) + ", " + std::to_string(f.ints[1]) + "]", actual));
        else if (f.form == Form::HookRegistered)
            run.add(what, f.where, !zero, expected_actual("registered (not [0, 0])", actual));
        else
            run.add(what, f.where, zero, expected_actual("unregistered [0, 0]", actual));
        return;
    }
    case Form::Bool: {
        // Read as a byte rather than a bool, because a bool holding anything but 0 or 1 is
        // undefined to read. A byte of 7 counts as true, yet is shown as "byte 7".
        std::uint8_t raw = *at;
        run.add(what, f.where, (raw != 0) == f.flag,
                expected_actual(f.flag ? "true" : "false", raw == 0 ? "false" : raw == 1 ? "true" : "byte " + std::to_string(raw)));
        return;
    }
    case Form::Float: {
        float actual = load(0.0f);
        // The scenario's number is narrowed first, since the field holds a float: 0.1 as a double
        // differs from 0.1f and would never compare equal. After that the match is exact, without
        // tolerance.
        float expected = static_cast<float>(f.number);
        run.add(what, f.where, actual == expected, expected_actual(show_float(expected), show_float(actual)));
        return;
    }
    case Form::Int: {
        // Fields other than Int32 are read as 64 unsigned bits and compared through their signed
        // form, then printed unsigned. A field of 18446744073709551615 becomes -1 here, equals an
        // expected -1, and both sides print as 18446744073709551615; an Int32 of -1 prints as -1.
        std::int64_t actual = field->kind == FieldKind::Int32 ? load(std::int32_t{}) : static_cast<std::int64_t>(load(std::uint64_t{}));
        std::string shown = field->kind == FieldKind::Int32 ? std::to_string(actual) : std::to_string(static_cast<std::uint64_t>(actual));
        std::string want = field->kind == FieldKind::Int32 ? std::to_string(f.ints[0]) : std::to_string(static_cast<std::uint64_t>(f.ints[0]));
        run.add(what, f.where, actual == f.ints[0], expected_actual(want, shown));
        return;
    }
    case Form::Words: {
        std::vector<std::uint64_t> actual(kWordsCount);
        std::memcpy(actual.data(), at, kWordsCount * sizeof(std::uint64_t));
        auto show = [](const std::vector<std::uint64_t>& w) {
            std::string s = "[";
            for (std::size_t i = 0; i < w.size(); ++i)
                s += (i ? ", " : "") + std::to_string(w[i]);
            return s + "]";
        };
        // Vector equality includes the length, so an expected list that doesn't have kWordsCount
        // words fails.
        run.add(what, f.where, actual == f.words, expected_actual(show(f.words), show(actual)));
        return;
    }
    }
}

// Shows a window of at most 12 items that starts two before `from`, so the first difference
// appears with some context. With 30 items and `from` 7 it starts at index 5: "... 5 before",
// items 5 to 16, then "... 13 more".
std::string quoted_list(const std::vector<std::string>& items, std::size_t from)
{
    constexpr std::size_t kShown = 12;
    std::string s = "[";
    std::size_t first = from > 2 ? from - 2 : 0;
    if (first > 0)
        s += "... " + std::to_string(first) + " before, ";
    for (std::size_t i = first; i < items.size() && i < first + kShown; ++i)
        s += (i > first ? ", " : "") + std::string("\"") + items[i] + "\"";
    if (items.size() > first + kShown)
        s += ", ... " + std::to_string(items.size() - first - kShown) + " more";
    return s + "]";
}

void check_lookups(RunContext& run, const LookupExpect& x, const std::vector<std::string>& actual, const std::string& what)
{
    switch (x.form) {
    case LookupExpect::Form::Sequence: {
        // Length of the common prefix, which is also the index of the first difference. For
        // expected A, B, C and actual A, C it stops at 1, reported as lookup 2; if one list is a
        // prefix of the other, it is the shorter length.
        std::size_t k = 0;
        while (k < actual.size() && k < x.sequence.size() && actual[k] == x.sequence[k])
            ++k;
        bool ok = actual == x.sequence;
        std::string detail = "expected " + std::to_string(x.sequence.size()) + " lookups, got " + std::to_string(actual.size()) +
                             "; the first difference is lookup " + std::to_string(k + 1) + "\n" +
                             expected_actual(quoted_list(x.sequence, k), quoted_list(actual, k));
        run.add(what + " (in order)", x.where, ok, detail);
        return;
    }
    case LookupExpect::Form::Count:
        run.add(what + " (count)", x.where, static_cast<std::int64_t>(actual.size()) == x.count,
                expected_actual(std::to_string(x.count), std::to_string(actual.size())));
        return;
    case LookupExpect::Form::Counts:
        // One check per listed item; lookups of unlisted items are ignored. A count of 0 demands
        // that the item was not looked up in the span.
        for (const auto& c : x.counts) {
            auto n = static_cast<std::int64_t>(std::count(actual.begin(), actual.end(), c.item));
            run.add(what + " of \"" + c.item + "\" (count)", c.where, n == c.count,
                    expected_actual(std::to_string(c.count), std::to_string(n)));
        }
        return;
    }
}

} // namespace

Marks RunContext::recorded() const
{
    const auto& world = World::get();
    // The captured log's size appears twice because "log" and "absent" expectations each keep
    // their own position in the same log.
    return {capture->entries().size(), world.lookups().size(), world.function_lookups().size(),
            capture->entries().size()};
}

void advance_marks(Marks& mark, const Expectations& expect, const Marks& end)
{
    if (expect.log)
        mark.log = end.log;
    if (expect.absent)
        mark.absent = end.absent;
    if (expect.find_object)
        mark.find_object = end.find_object;
    if (expect.function_by_name)
        mark.function_by_name = end.function_by_name;
}

std::string RunContext::name_of(const void* pointer) const
{
    if (!pointer)
        return "null";
    // The first name found wins when several refer to the same object.
    for (const auto& [name, object] : objects)
        if (object == pointer)
            return name;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", pointer);
    return std::string("unknown object at ") + buf;
}

void RunContext::add(std::string what, const std::string& where, bool passed, std::string detail)
{
    // The detail is kept for failures only; a passed check stores an empty one.
    result->checks.push_back({std::move(what), where, passed, passed ? std::string() : std::move(detail)});
}

bool literal_matches(const RunContext& run, const Literal& literal, const Value& actual)
{
    // Object references are resolved at the time of the check, and a value that holds no UObject
    // pointer fails. Other literals use the variant's equality, which also requires the same
    // alternative on both sides: equal numbers held as different types don't match.
    if (literal.kind == Kind::Object) {
        auto* p = std::get_if<UObject*>(&actual);
        return p && *p == run.object(literal.object_ref);
    }
    return literal.value == actual;
}

std::string show_literal(const RunContext& run, const Literal& literal)
{
    if (literal.kind == Kind::Object)
        return literal.object_ref.empty() ? "null" : literal.object_ref;
    // Pointers go through name_of here and for the actual value, so both sides of a message name
    // an object alike.
    return show_value(literal.value, [&](const void* p) { return run.name_of(p); });
}

// `read` fetches a member's current value, which leaves this loop independent of where the values
// live. Members the scenario doesn't list go unchecked.
void check_params(RunContext& run, const std::vector<NamedLiteral>& expected,
                  const std::function<Value(const std::string&)>& read, const std::string& what)
{
    for (const auto& e : expected) {
        Value actual = read(e.member);
        run.add(what + " " + e.member, e.literal.where, literal_matches(run, e.literal, actual),
                expected_actual(show_literal(run, e.literal),
                                show_value(actual, [&](const void* p) { return run.name_of(p); })));
    }
}

void check_expectations(RunContext& run, const Expectations& expect, const std::string& context, const Marks& begin,
                        const Marks& end)
{
    // Both ends are clamped to the list's size, so a mark beyond it gives an empty or shorter span
    // instead of iterators past the end.
    auto span = [](const auto& all, std::size_t from, std::size_t to) {
        return std::pair(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                         all.begin() + static_cast<std::ptrdiff_t>(std::min(to, all.size())));
    };
    if (expect.log) {
        const auto& all = run.capture->entries();
        auto [first, last] = span(all, begin.log, end.log);
        Entries actual(first, last);
        bool ok = log_matches(expect.log->lines, actual, expect.log->exact);
        run.add(context + "log lines (" + (expect.log->exact ? "exact" : "subsequence") + ")", expect.log->where, ok,
                expect.log->exact ? diff_exact(expect.log->lines, actual) : diff_subsequence(expect.log->lines, actual));
        // Hands over the same span the check used, along with its verdict.
        if (run.record)
            keep_received(run, expect.log->where, true, ok, begin.log, end.log);
    }
    if (expect.absent)
        check_absent(run, *expect.absent, context, begin.absent, end.absent);
    if (expect.find_object) {
        auto [first, last] = span(World::get().lookups(), begin.find_object, end.find_object);
        std::vector<std::string> actual;
        for (auto it = first; it != last; ++it)
            actual.push_back(to_display_utf8(*it));
        check_lookups(run, *expect.find_object, actual, context + "FindObject lookups");
    }
    if (expect.function_by_name) {
        auto [first, last] = span(World::get().function_lookups(), begin.function_by_name, end.function_by_name);
        std::vector<std::string> actual;
        for (auto it = first; it != last; ++it)
            actual.push_back(to_display_utf8(it->name));
        check_lookups(run, *expect.function_by_name, actual, context + "GetFunctionByName lookups");
    }
    for (const auto& r : expect.rows) {
        std::string what = context + "row " + r.table + "/" + r.row;
        auto* table = dynamic_cast<UDataTable*>(run.object(r.table));
        // A name that isn't a data table and a row the table lacks both end as null here, and give
        // one failure in place of the value checks.
        std::uint8_t* row = table ? table->FindRowUnchecked(FName(from_utf8(r.row))) : nullptr;
        if (!row) {
            run.add(what, r.where, false, "the table has no row \"" + r.row + "\"\n");
            continue;
        }
        check_params(run, r.values,
                     [&](const std::string& member) {
                         // The member must be a property of the table's row struct, since the
                         // result is dereferenced at once.
                         const auto* p = table->GetRowStruct()->FindProperty(FName(from_utf8(member)));
                         return read_property(*p, row);
                     },
                     what);
    }
    for (const auto& x : expect.exports) {
        // Called once per expected export, so all its fields are read from the same base.
        void* base = call_export(run, x.mod, x.export_name.c_str());
        if (!base) {
            run.add(context + x.export_name + "() of " + x.mod, x.where, false,
                    "mod " + x.mod + " has no loaded library exporting " + x.export_name + ", or it returned null\n");
            continue;
        }
        for (const auto& f : x.fields)
            check_field(run, x, f, static_cast<const std::uint8_t*>(base), context);
    }
    if (expect.ticks) {
        std::vector<std::string> actual;
        for (const auto& t : World::get().tick_callbacks())
            actual.push_back(to_display_utf8(t.owner) + "/" + to_display_utf8(t.name));
        auto show = [](const std::vector<std::string>& v) {
            std::string s = "[";
            for (std::size_t i = 0; i < v.size(); ++i)
                s += (i ? ", " : "") + std::string("\"") + v[i] + "\"";
            return s + "]";
        };
        // The whole list is compared as "owner/name" in order, so an extra, missing or reordered
        // callback fails.
        run.add(context + "tick callbacks", expect.ticks->where, actual == expect.ticks->callbacks,
                expected_actual(show(expect.ticks->callbacks), show(actual)));
    }
    for (const auto& h : expect.hooks) {
        auto* fn = dynamic_cast<UFunction*>(run.object(h.function));
        auto count = static_cast<std::int64_t>(World::get().hook_count(fn));
        run.add(context + "hooks on " + h.function, h.where, count == h.count,
                expected_actual(std::to_string(h.count), std::to_string(count)));
    }
}

} // namespace sim::scenario
