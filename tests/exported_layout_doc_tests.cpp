// The scenario schema and the scenario guide against the mod's table of its
// exported layouts (include/brio/sibling_api.hpp): every export, every field in
// order, and what a scenario may expect of each kind of field.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <String/StringType.hpp>

#include "brio/sibling_api.hpp"
#include "support/doc_table.hpp"

namespace {
using Brio::Exported::FieldKind;
using Json = nlohmann::ordered_json;
using mloaf_test::Row;
using mloaf_test::TableAfter;
// The table is a template on the size of the host's string type, so the offsets and sizes compared
// below are the ones that go with the string this test is built with.
constexpr auto& kLayouts = Brio::Exported::kLayouts<sizeof(RC::StringType)>;

// The path starts at the source folder compiled in as a macro, so the result does not depend on
// the folder the test is started from.
std::string Read(const std::string& relative)
{
    return mloaf_test::ReadFile(MLOAF_SOURCE_DIR "/" + relative);
}

// What the schema lets a scenario give for a field of each kind.
Json SchemaOf(FieldKind kind)
{
    // The raw string needs its own delimiter: the text holds a bracket followed by a quote, after
    // "Class:Function", which would end a plain raw string there.
    const char* pointer = R"json({"oneOf": [
        {"type": "null"},
        {"type": "string", "description": "\"notNull\", or an object's name (or Class:Function)"},
        {"type": "object", "additionalProperties": false, "required": ["sharedCoreOf"],
         "properties": {"sharedCoreOf": {"type": "string"}}}]})json";
    const char* hook_ids = R"({"oneOf": [
        {"enum": ["registered", "unregistered"]},
        {"type": "array", "items": {"type": "integer"}, "minItems": 2, "maxItems": 2}]})";
    switch (kind) {
    case FieldKind::WString:
        return Json::parse(R"({"$ref": "#/definitions/text"})");
    case FieldKind::Pointer:
        return Json::parse(pointer);
    case FieldKind::HookIds:
        return Json::parse(hook_ids);
    case FieldKind::Bool:
        return Json::parse(R"({"type": "boolean"})");
    case FieldKind::Float:
        return Json::parse(R"({"type": "number"})");
    case FieldKind::Int32:
        return Json::parse(R"({"type": "integer"})");
    case FieldKind::UInt64:
        return Json::parse(R"({"type": "integer", "minimum": 0})");
    case FieldKind::Words:
        // Minimum and maximum are the same constant, so only an array of exactly that length
        // passes. Key order matters in all these schemas: ordered_json compares members in
        // sequence, so "type" must come before "items" here as it does in the schema file.
        return Json{{"type", "array"},
                    {"items", {{"type", "integer"}, {"minimum", 0}}},
                    {"minItems", Brio::Exported::kWordsCount},
                    {"maxItems", Brio::Exported::kWordsCount}};
    }
    // Reached only by a kind the switch does not list. The null value differs from a schema
    // object, so the comparison in the test fails for such a field until it gets a case.
    return {};
}

// The guide's word for each kind.
std::string WordOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::WString:
        return "text";
    case FieldKind::Pointer:
        return "pointer";
    case FieldKind::HookIds:
        return "hook ids";
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Float:
        return "float";
    case FieldKind::Int32:
        return "int32";
    case FieldKind::UInt64:
        return "integer";
    case FieldKind::Words:
        return std::to_string(Brio::Exported::kWordsCount) + " integers";
    }
    return {};
}

// Every "exports" expectation the schema declares, with its JSON pointer.
void FindExports(const Json& node, const std::string& at, std::vector<std::pair<std::string, const Json*>>& found)
{
    // Walks the whole tree, also below a match, and extends the path at each step: an "exports"
    // member found under "/a/1" is recorded as "/a/1/exports". The recorded pointers lead into the
    // caller's document, which must outlive the list.
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            // The test for "items" leaves out members that merely share the name and describe no
            // array of expectations.
            if (key == "exports" && value.is_object() && value.contains("items"))
                found.emplace_back(at + "/exports", &value["items"]);
            FindExports(value, at + "/" + key, found);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            FindExports(node[i], at + "/" + std::to_string(i), found);
    }
}
} // namespace

TEST(ExportedLayoutDoc, EveryExportsExpectationOfTheSchemaHasTheTablesExportsAndFields)
{
    const Json schema = Json::parse(Read("docs/scenario.schema.json"));
    std::vector<std::pair<std::string, const Json*>> found;
    FindExports(schema, "", found);
    // Without a match the loop below would run zero times and the test would pass having compared
    // nothing.
    ASSERT_FALSE(found.empty()) << "the schema declares no exports expectation";

    Json names = Json::array();
    for (const auto* layout : kLayouts)
        names.push_back(layout->export_name);
    for (const auto& [at, items] : found) {
        SCOPED_TRACE(at);
        // The arrays are compared in order, so the enum must list the exports in the table's
        // sequence. A missing key makes at() throw, which also fails the test.
        EXPECT_EQ(items->at("properties").at("export").at("enum"), names);
        for (const auto* layout : kLayouts) {
            SCOPED_TRACE(std::string(layout->export_name));
            const Json* fields = nullptr;
            // Each rule pairs an export's name with the schema of its fields. A rule whose
            // condition has no "const" yields the empty text and so matches no named export; if
            // two rules name the same export, the later one is compared.
            for (const Json& rule : items->at("allOf"))
                if (rule.at("if").at("properties").at("export").value("const", "") == layout->export_name)
                    fields = &rule.at("then").at("properties").at("fields");
            ASSERT_NE(fields, nullptr) << "no fields for the export";
            // JSON Schema allows extra properties when the keyword is absent, so the fallback is
            // true and leaving the keyword out fails here.
            EXPECT_EQ(fields->value("additionalProperties", true), false);
            Json expected = Json::object();
            for (const auto& field : layout->fields)
                expected[std::string(field.name)] = SchemaOf(field.kind);
            // In the table's order, each with its kind's schema.
            EXPECT_EQ(fields->at("properties"), expected);
        }
    }
}

TEST(ExportedLayoutDoc, TheGuidesTableOfExportedFieldsIsTheTable)
{
    std::vector<Row> expected;
    for (const auto* layout : kLayouts)
        for (const auto& field : layout->fields)
            expected.push_back({std::string(layout->export_name), std::string(field.name), WordOf(field.kind)});
    EXPECT_EQ(TableAfter(Read("docs/scenarios.md"), "- `exports`:"), expected);
}

// The contract's pages for sibling mods: each export's field table is the
// table's, and the example of reading a field through the public header is
// the code the tests run (support/sibling_example.hpp).
TEST(ExportedLayoutDoc, TheContractShowsSiblingsTheTableAndTheHeadersExampleThatRuns)
{
    const std::string doc = Read("docs/blueprint-contract.md");
    for (const auto* layout : kLayouts) {
        SCOPED_TRACE(std::string(layout->export_name));
        std::vector<Row> expected;
        for (const auto& field : layout->fields)
            expected.push_back({std::string(field.name), std::to_string(field.offset), std::to_string(field.size)});
        std::vector<Row> shown;
        // Only the first three cells are compared, so the page may add further columns, such as a
        // description. A row with fewer than three makes at() throw.
        for (Row row : TableAfter(doc, "### `" + std::string(layout->export_name) + "`"))
            shown.push_back({row.at(0), row.at(1), row.at(2)});
        EXPECT_EQ(shown, expected);
        // The search text stops after "bytes" with no closing bracket, so the page may go on with
        // more words inside the brackets.
        EXPECT_NE(doc.find("(`" + std::string(layout->class_name) + "`, " + std::to_string(layout->size) + " bytes"),
                  std::string::npos);
    }

    // Returns what lies between the first begin marker and the next end marker after it. If either
    // is missing, the check fails and the result is empty; a missing begin is passed on as npos,
    // so no search starts from it.
    auto between = [](const std::string& text, const std::string& begin, const std::string& end) {
        auto from = text.find(begin);
        auto to = from == std::string::npos ? from : text.find(end, from + begin.size());
        EXPECT_NE(to, std::string::npos) << "no " << begin << " ... " << end;
        return to == std::string::npos ? std::string() : text.substr(from + begin.size(), to - from - begin.size());
    };
    const auto heading = doc.find("### Building a sibling mod against the header\n");
    ASSERT_NE(heading, std::string::npos) << "no section for sibling mods";
    // Cutting the page at the heading makes the search below find this section's first code block
    // instead of an earlier one in the page.
    const std::string section = doc.substr(heading);
    const std::string example = Read("tests/support/sibling_example.hpp");
    EXPECT_NE(section.find("`MLoaf_AnimFramework/include/brio/sibling_api.hpp`"), std::string::npos)
        << "the header's place in the package";
    // The texts must agree byte for byte, including indentation and the last line break before the
    // closing marker. Spaces in front of the end marker in the header would count as part of the
    // example.
    EXPECT_EQ(between(section, "```cpp\n", "```\n"), between(example, "// example begin\n", "// example end\n"));
}
