/*
 * Compares what a scenario expects with what the simulated world, the capture device and the
 * loaded mods hold, and adds each comparison to the run as a check with a text of the difference.
 * check_expectations does the main work: recorded lists (log lines, lookups, ProcessEvent runs)
 * are compared over a window between two Marks, while rows, objects, exported fields, callbacks
 * and hooks are compared as they stand at the call. The caller takes the end of the window from
 * recorded(), checks, and then lets advance_marks move the begin marks, in that order. Exported
 * fields go through call_export and check_field, and properties through check_values.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scenario/model/exported_layouts.hpp"
#include "scenario/recording/record.hpp"
#include "scenario/expectations/log_diff.hpp"
#include "scenario/expectations/run_context.hpp"
#include "scenario/expectations/value_text.hpp"

namespace sim::scenario {
namespace {

std::string expected_actual(const std::string& expected, const std::string& actual)
{
    return "expected: " + expected + "\n  actual: " + actual + "\n";
}

// Nine significant digits tell any two different floats apart, so a failed comparison never shows
// the same text twice: the float nearest 0.1 appears as 0.100000001.
std::string show_float(double v)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// An export called through its own type (sibling_api.hpp): one called through
// another function type is undefined behaviour.
void* call_export(const RunContext& run, const StringType& mod, const char* name)
{
    // Null comes back without a loader, without the symbol, or when the export itself returns
    // null; callers can't tell these apart from the result.
    void* symbol = run.loader ? run.loader->symbol(mod, name) : nullptr;
    if (!symbol)
        return nullptr;
    // The name picks the function type, and any name but this one is called as GetAnimCoreFn, so
    // an export of another type needs a branch of its own here.
    if (std::strcmp(name, "Get_Brio_CORE") == 0)
        return reinterpret_cast<Brio::Exported::GetSharedCoreFn>(symbol)();
    return reinterpret_cast<Brio::Exported::GetAnimCoreFn>(symbol)();
}

// Adds to the pointer's name each listed mod whose shared core it is, found by calling the mods'
// exports and comparing addresses.
std::string show_pointer(const RunContext& run, const void* p)
{
    std::string name = run.name_of(p);
    // Null is kept out of the search, since an export that returned null would otherwise match it
    // and be named as its owner.
    if (p)
        for (const auto& mod : run.plan->mods)
            if (run.loader && run.loader->symbol(mod.host_name, "Get_Brio_CORE") &&
                call_export(run, mod.host_name, "Get_Brio_CORE") == p)
                name += " (the shared core of " + mod.name + ")";
    return name;
}

// Reads one field at its offset from `base`, the struct an export returned, and adds one check.
// The expected form decides how the bytes are read, so the form has to suit the field's kind;
// `base` must not be null.
void check_field(RunContext& run, const ExportExpect& x, const BoundFieldExpect& bound, const std::uint8_t* base,
                 const std::string& context)
{
    using Form = FieldExpect::Form;
    const FieldExpect& f = *bound.source;
    const ExportedField* field = f.field;
    std::string what = context + x.export_name + "() of " + x.mod + ": field " + std::string(field->name);
    const std::uint8_t* at = base + field->offset;
    // The argument only gives the type to read; its value is overwritten. Copying the bytes needs
    // neither alignment nor an object of that type at the address.
    auto load = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return value;
    };
    switch (f.form) {
    case Form::Text: {
        // The string is used in place, as the live object inside the mod's struct. Sizes are
        // compared first because std::equal takes its length from `actual` and would read past the
        // end of a shorter expected text.
        const auto& actual = *reinterpret_cast<const RC::StringType*>(at);
        run.add(what, f.where,
                actual.size() == f.text.size() && std::equal(actual.begin(), actual.end(), f.text.begin()),
                [&] { return expected_actual(quote(host_text(f.text)), quote(actual)); });
        return;
    }
    case Form::Null:
    case Form::Object:
    case Form::SharedCoreOf:
    case Form::NotNull: {
        const void* actual = load(static_cast<const void*>(nullptr));
        const void* expected = nullptr;
        std::string shown;
        // This form has no single expected pointer, so it is settled before one is worked out for
        // the other three.
        if (f.form == Form::NotNull) {
            run.add(what, f.where, actual != nullptr,
                    [&] { return expected_actual("not null", show_pointer(run, actual)); });
            return;
        }
        if (f.form == Form::Object) {
            expected = bound.object;
            shown = f.ref;
        } else if (f.form == Form::SharedCoreOf) {
            expected = call_export(run, bound.mod, "Get_Brio_CORE");
            shown = "the shared core of " + f.ref;
            // Without a core to compare with, the check fails here; going on would let a null
            // field equal the null result and pass.
            if (!expected) {
                run.add(what, f.where, false,
                        "expected: " + shown + "\n  but mod " + f.ref +
                            " has no loaded library exporting Get_Brio_CORE\n");
                return;
            }
        } else {
            shown = "null";
        }
        run.add(what, f.where, actual == expected, [&] { return expected_actual(shown, show_pointer(run, actual)); });
        return;
    }
    case Form::HookIds:
    case Form::HookRegistered:
    case Form::HookUnregistered: {
        std::int32_t ids[2];
        std::memcpy(ids, at, sizeof ids);
        auto actual = [&] { return "[" + std::to_string(ids[0]) + ", " + std::to_string(ids[1]) + "]"; };
        // Only a pair of two zeros counts as unregistered: [0, 7] passes as registered.
        bool zero = ids[0] == 0 && ids[1] == 0;
        if (f.form == Form::HookIds)
            run.add(what, f.where, ids[0] == f.ints[0] && ids[1] == f.ints[1], [&] {
                return expected_actual("[" + std::to_string(f.ints[0]) + ", " + std::to_string(f.ints[1]) + "]",
                                       actual());
            });
        else if (f.form == Form::HookRegistered)
            run.add(what, f.where, !zero, [&] { return expected_actual("registered (not [0, 0])", actual()); });
        else
            run.add(what, f.where, zero, [&] { return expected_actual("unregistered [0, 0]", actual()); });
        return;
    }
    case Form::Bool: {
        // The bool is read as a byte, because loading a bool that holds anything but 0 or 1 is
        // undefined. Any nonzero byte counts as true, and an odd one is shown by its number, such
        // as "byte 2".
        std::uint8_t raw = *at;
        run.add(what, f.where, (raw != 0) == f.flag, [&] {
            return expected_actual(f.flag ? "true" : "false", raw == 0   ? "false"
                                                              : raw == 1 ? "true"
                                                                         : "byte " + std::to_string(raw));
        });
        return;
    }
    case Form::Float: {
        float actual = load(0.0f);
        // The expected number is narrowed to float before the exact comparison; as a double, 0.1
        // would never equal a field holding 0.1f.
        float expected = static_cast<float>(f.number);
        run.add(what, f.where, actual == expected,
                [&] { return expected_actual(show_float(expected), show_float(actual)); });
        return;
    }
    case Form::Int: {
        bool int32 = field->kind == FieldKind::Int32;
        // Any kind but Int32 is read as eight unsigned bytes and held in a signed variable with
        // the same bits. The largest value, 18446744073709551615, is compared as -1 and cast back
        // for the text.
        std::int64_t actual = int32 ? load(std::int32_t{}) : static_cast<std::int64_t>(load(std::uint64_t{}));
        run.add(what, f.where, actual == f.ints[0], [&] {
            std::string shown = int32 ? std::to_string(actual) : std::to_string(static_cast<std::uint64_t>(actual));
            std::string want = int32 ? std::to_string(f.ints[0])
                                     : std::to_string(static_cast<std::uint64_t>(f.ints[0]));
            return expected_actual(want, shown);
        });
        return;
    }
    case Form::Words: {
        std::uint64_t actual[kWordsCount];
        std::memcpy(actual, at, sizeof actual);
        auto show = [](const std::uint64_t* w, std::size_t n) {
            std::string s = "[";
            for (std::size_t i = 0; i < n; ++i)
                s += (i ? ", " : "") + std::to_string(w[i]);
            return s + "]";
        };
        // The size is checked first, since std::equal runs over the expected words and a longer
        // list would read past the end of `actual`.
        bool same = f.words.size() == kWordsCount && std::equal(f.words.begin(), f.words.end(), actual);
        run.add(what, f.where, same,
                [&] { return expected_actual(show(f.words.data(), f.words.size()), show(actual, kWordsCount)); });
        return;
    }
    }
}

// Shows at most twelve items, starting two before `from`, the index of the first difference, and
// counts those left out. With 20 items and `from` 5 it prints "... 3 before", items 3 to 14, and
// "... 5 more".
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

// `noun`: what one item is ("lookup", "run").
void check_lookups(RunContext& run, const LookupExpect& x, const std::vector<std::string>& actual,
                   const std::string& what, const std::string& noun = "lookup")
{
    // Sequence wants the whole list equal and in order, Count only its length, and Counts the
    // number of times each given item occurs.
    switch (x.form) {
    case LookupExpect::Form::Sequence: {
        // Ends as the length of the common start, which is the index of the first difference. If
        // the expected list is A, B and only A came, it stops at 1 and the text names item 2,
        // counted from 1.
        std::size_t k = 0;
        while (k < actual.size() && k < x.sequence.size() && actual[k] == x.sequence[k])
            ++k;
        bool ok = actual == x.sequence;
        run.add(what + " (in order)", x.where, ok, [&] {
            return "expected " + std::to_string(x.sequence.size()) + " " + noun + "s, got " +
                   std::to_string(actual.size()) + "; the first difference is " + noun + " " + std::to_string(k + 1) +
                   "\n" + expected_actual(quoted_list(x.sequence, k), quoted_list(actual, k));
        });
        return;
    }
    case LookupExpect::Form::Count:
        run.add(what + " (count)", x.where, static_cast<std::int64_t>(actual.size()) == x.count,
                [&] { return expected_actual(std::to_string(x.count), std::to_string(actual.size())); });
        return;
    case LookupExpect::Form::Counts:
        // Each item gets a check of its own, and a count of 0 demands that it did not occur. Items
        // received but not listed here are not checked.
        for (const auto& c : x.counts) {
            auto n = static_cast<std::int64_t>(std::count(actual.begin(), actual.end(), c.item));
            run.add(what + " of \"" + c.item + "\" (count)", c.where, n == c.count,
                    [&] { return expected_actual(std::to_string(c.count), std::to_string(n)); });
        }
        return;
    }
}

} // namespace

// The sizes of the recordings now. As a mark is a count, it is also the index of the next entry to
// be recorded, so the end of one window serves as the begin of the next.
Marks RunContext::recorded() const
{
    // The values are matched to the fields of Marks by position, so the order matters. Log and
    // absent both count log entries, and runs and prevented both count all ProcessEvent runs.
    const auto& world = World::get();
    return {capture->entries().size(),         world.lookups().size(),
            world.function_lookups().size(),   capture->entries().size(),
            world.process_event_runs().size(), world.process_event_runs().size()};
}

// Moves only the marks of what `expect` looked at, so entries nobody checked stay in the window of
// the next expectation of that sort. With the log mark at 3, an event without a log expectation
// that ends at 5 leaves it there, and the next one, ending at 8, covers entries 3 to 7. Marks
// still needed as the begin of a check must not be advanced before it.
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
    // Runs and prevented runs have separate marks, so expecting one does not use up the entries of
    // the other.
    if (expect.process_events && expect.process_events->runs)
        mark.process_event_runs = end.process_event_runs;
    if (expect.process_events && expect.process_events->prevented)
        mark.process_event_prevented = end.process_event_prevented;
}

namespace {
// A bound value against the one the world holds.
bool value_matches(const BoundValue& expected, const Value& actual)
{
    return expected.value == actual;
}

// An object is shown by the name the scenario wrote, not by looking up its bound pointer; other
// values are shown as the host holds them.
std::string show_expected(const RunContext& run, const BoundValue& expected)
{
    const Literal& literal = expected.source->literal;
    if (literal.kind == Kind::Object)
        return literal.object_ref.empty() ? "null" : literal.object_ref;
    return show_value(expected.value, [&](const void* p) { return run.name_of(p); });
}
} // namespace

// Adds one check per value, placed at its literal in the scenario. The caller's `read` knows where
// the actual value lives, which lets rows and objects share this comparison; it runs once per
// value, so the value compared is the one shown.
void check_values(RunContext& run, const std::vector<BoundValue>& expected,
                  const std::function<Value(const BoundValue&)>& read, const std::string& what)
{
    for (const auto& e : expected) {
        Value actual = read(e);
        run.add(what + " " + e.source->member, e.source->literal.where, value_matches(e, actual), [&] {
            return expected_actual(show_expected(run, e),
                                   show_value(actual, [&](const void* p) { return run.name_of(p); }));
        });
    }
}

// Keeps the log lines from `begin` up to but not including `end`, cut to what was captured. An
// entry is added to the result even when no line falls in the range.
void keep_received(RunContext& run, const std::string& where, bool in_file, bool held, std::size_t begin,
                   std::size_t end)
{
    const auto& all = run.capture->entries();
    ReceivedLog log{where, in_file, held, {}};
    for (std::size_t i = begin; i < end && i < all.size(); ++i)
        log.lines.push_back(line_json(all[i]));
    run.result->received.push_back(std::move(log));
}

// `bound.source` must be set. Each recorded list uses its own pair of marks from `begin` and
// `end`, as advance_marks may have left them at different places; everything else is read from the
// world and the mods during this call.
void check_expectations(RunContext& run, const BoundExpectations& bound, const std::string& context, const Marks& begin,
                        const Marks& end)
{
    const Expectations& expect = *bound.source;
    // A half-open range with both ends cut to the size of the list, so a mark past the end
    // shortens the range instead of giving an invalid iterator. `from` must not exceed `to`.
    auto span = [](const auto& all, std::size_t from, std::size_t to) {
        return std::pair(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                         all.begin() + static_cast<std::ptrdiff_t>(std::min(to, all.size())));
    };
    if (expect.log) {
        const auto& all = run.capture->entries();
        auto [first, last] = span(all, begin.log, end.log);
        Entries actual(first, last);
        bool exact = expect.log->exact;
        bool ok = log_matches(bound.log, actual, exact);
        run.add(context + "log lines (" + (exact ? "exact" : "subsequence") + ")", expect.log->where, ok,
                [&] { return exact ? diff_exact(bound.log, actual) : diff_subsequence(bound.log, actual); });
        // When recording, the lines are kept whether or not the check held, with the outcome
        // beside them.
        if (run.record)
            keep_received(run, expect.log->where, true, ok, begin.log, end.log);
    }
    if (expect.absent)
        check_absent(run, *expect.absent, bound.absent, context, begin.absent, end.absent);
    // The lookups are turned into UTF-8 first, since the scenario's expected items are plain
    // strings.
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
    for (const auto& r : bound.rows) {
        std::string what = context + "row " + r.source->table + "/" + r.source->row;
        // The row is found by name at the time of the check, so its present memory is read. A
        // missing table is reported like a missing row, and the values are then skipped, as there
        // is nothing to read them from.
        std::uint8_t* row = r.table ? r.table->FindRowUnchecked(r.row) : nullptr;
        if (!row) {
            run.add(what, r.source->where, false, "the table has no row \"" + r.source->row + "\"\n");
            continue;
        }
        check_values(
            run, r.values, [&](const BoundValue& v) { return read_property(*v.property, row); }, what);
    }
    for (const auto& o : bound.objects) {
        std::string what = context + "object " + o.source->object;
        // A destroyed object gives one failure instead of one for each value. A live object with
        // no expected values adds no check at all.
        if (!o.object) {
            run.add(what, o.source->where, false, "the object is destroyed\n");
            continue;
        }
        check_values(
            run, o.values, [&](const BoundValue& v) { return read_property(*v.property, o.object); }, what);
    }
    for (const auto& x : bound.exports) {
        const ExportExpect& source = *x.source;
        // The export is called once and all its expected fields are read from the struct it
        // returns. On null there is one failure, and no field is read.
        void* base = call_export(run, x.mod, source.export_name.c_str());
        if (!base) {
            run.add(context + source.export_name + "() of " + source.mod, source.where, false,
                    "mod " + source.mod + " has no loaded library exporting " + source.export_name +
                        ", or it returned null\n");
            continue;
        }
        for (const auto& f : x.fields)
            check_field(run, source, f, static_cast<const std::uint8_t*>(base), context);
    }
    // The whole list of callbacks must match, in the world's order and with duplicates, each
    // written as owner/name.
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
        run.add(context + "tick callbacks", expect.ticks->where, actual == expect.ticks->callbacks,
                [&] { return expected_actual(show(expect.ticks->callbacks), show(actual)); });
    }
    if (const auto& pe = expect.process_events) {
        auto owner_name = [](const RC::StringType& owner, const RC::StringType& name) {
            return to_display_utf8(owner) + "/" + to_display_utf8(name);
        };
        // What is registered is a matter of the present state and takes no marks, unlike the runs
        // below.
        if (pe->registered) {
            std::vector<std::string> actual;
            for (const auto& c : World::get().process_event_callbacks())
                actual.push_back(owner_name(c.owner, c.name));
            std::vector<std::string> expected = *pe->registered;
            run.add(context + "ProcessEvent callbacks registered", pe->registered_where, actual == expected,
                    [&] { return expected_actual(quoted_list(expected, 0), quoted_list(actual, 0)); });
        }
        const auto& runs = World::get().process_event_runs();
        // The marks count all runs, so the range is cut first and filtered after. If runs 1 and 3
        // of five were prevented, marks 2 and 5 yield only run 3.
        auto covered = [&](std::size_t from, std::size_t to, bool prevented_only) {
            std::vector<std::string> out;
            for (std::size_t i = from; i < to && i < runs.size(); ++i)
                if (!prevented_only || runs[i].prevented)
                    out.push_back(owner_name(runs[i].owner, runs[i].name));
            return out;
        };
        if (pe->runs)
            check_lookups(run, *pe->runs, covered(begin.process_event_runs, end.process_event_runs, false),
                          context + "ProcessEvent callback runs", "run");
        if (pe->prevented)
            check_lookups(run, *pe->prevented,
                          covered(begin.process_event_prevented, end.process_event_prevented, true),
                          context + "ProcessEvent callback runs that prevented the call", "run");
    }
    // The count must be exact, so 0 demands that the function has no hooks left.
    for (const auto& h : bound.hooks) {
        auto count = static_cast<std::int64_t>(World::get().hook_count(h.function));
        run.add(context + "hooks on " + h.source->function, h.source->where, count == h.source->count,
                [&] { return expected_actual(std::to_string(h.source->count), std::to_string(count)); });
    }
}

} // namespace sim::scenario
