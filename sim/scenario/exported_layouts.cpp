/*
 * Builds, on first use, a table of export names with their field lists from the layouts for the
 * host's string size, then answers lookups by name from it. The table is not changed afterwards.
 */
#include "scenario/exported_layouts.hpp"

#include <string>
#include <utility>

#include <String/StringType.hpp>

namespace sim::scenario {
namespace {
namespace Exported = Brio::Exported;
constexpr std::size_t S = sizeof(RC::StringType);

struct Export {
    std::string_view name;
    std::vector<ExportedField> fields;
};

std::vector<Export> MakeExports()
{
    std::vector<Export> exports;
    for (const Exported::Layout* layout : Exported::kLayouts<S>) {
        Export e{layout->export_name, {}};
        // The names are literals: terminated.
        for (const Exported::Field& f : layout->fields)
            e.fields.push_back({f.name.data(), f.kind, f.offset});
        exports.push_back(std::move(e));
    }
    return exports;
}

const std::vector<Export>& Exports()
{
    // A function static is initialized once, even with several threads, and lives until exit; the
    // field pointers handed out by exported_layout rely on that.
    static const std::vector<Export> exports = MakeExports();
    return exports;
}
} // namespace

const std::vector<ExportedField>* exported_layout(std::string_view export_name)
{
    for (const Export& e : Exports())
        if (e.name == export_name)
            return &e.fields;
    return nullptr;
}

const char* exported_layout_names()
{
    // Built once and kept, since the returned pointer refers to this string's buffer.
    static const std::string names = [] {
        std::string text;
        for (const Export& e : Exports())
            text.append(text.empty() ? "" : ", ").append(e.name);
        return text;
    }();
    return names.c_str();
}

} // namespace sim::scenario
