// docs/blueprint-contract.md against the code: its tables of hooked
// functions, row members, refusal lines and exported fields are the
// contract tables in code and the exported classes' layouts, row for row.
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/Brio_Anim_Core.hpp"
#include "anim/blueprint_contract.hpp"
#include "bridge/blueprint_contract.hpp"
#include "core/Brio_Core.hpp"
#include "support/doc_table.hpp"

namespace {
using mloaf_test::Row;
using mloaf_test::TableAfter;

// MLOAF_SOURCE_DIR has to be a string literal, because it is joined to the path by literal
// concatenation.
std::string Document()
{
    return mloaf_test::ReadFile(MLOAF_SOURCE_DIR "/docs/blueprint-contract.md");
}

// Appends one row to each list for every contract parameter, in contract order, so both lists stay
// in step. Because it appends, a second call continues the same tables, and the document must list
// the functions in the order of the calls. Numbers become decimal text, as the cells are compared
// as strings.
template <typename Functions>
void AddFunctionRows(const Functions& functions, std::vector<Row>& parameters, std::vector<Row>& refusals)
{
    using namespace MLoaf::Contract;
    // A function without parameters adds no row to either table.
    for (const MLoaf::Contract::Function& f : functions)
        for (const Parameter& p : f.parameters) {
            parameters.push_back({std::string(f.name), std::string(f.owner), std::string(p.name),
                                  std::string(TypeName(p.type)), std::to_string(p.offset),
                                  std::string(AccessName(p.access))});
            refusals.push_back({std::string(f.name), std::string(p.name), NotDeclaredLine(f, p)});
        }
}

// One exported member as the compiler lays it out; MLOAF_FIELD fills it, so the expected numbers
// follow the class without being typed by hand.
struct Field {
    const char* name;
    std::size_t offset;
    std::size_t size;
};

// Brings the document's rows to the shape the other overload builds from a class. The min keeps a
// row with fewer than three cells from being read past its end; such a row stays short and fails
// the comparison.
std::vector<Row> FieldRows(const std::vector<Row>& table)
{
    // Field, offset and size; the last column is prose.
    std::vector<Row> out;
    for (const auto& row : table)
        out.push_back(Row(row.begin(), row.begin() + std::min<std::size_t>(3, row.size())));
    return out;
}

std::vector<Row> FieldRows(const std::vector<Field>& fields)
{
    std::vector<Row> out;
    for (const auto& f : fields)
        out.push_back({f.name, std::to_string(f.offset), std::to_string(f.size)});
    return out;
}

// The formatter would take the braces of this macro body for a block.
// clang-format off
#define MLOAF_FIELD(Class, Member) Field{#Member, offsetof(Class, Member), sizeof(Class::Member)}
// clang-format on
} // namespace

TEST(BlueprintContractDoc, ItsHookedFunctionsAndRefusalLinesAreTheContractTablesOfTheBridgeAndTheAnimationCore)
{
    const std::string doc = Document();
    std::vector<Row> parameters, refusals;
    // The bridge's functions come before the animation core's, and the document's two tables must
    // keep that order.
    AddFunctionRows(MLoaf::Contract::kBridgeFunctions, parameters, refusals);
    AddFunctionRows(Brio_Anim::Contract::kAnimFunctions, parameters, refusals);
    // The comparison is of whole tables, so a row too many in the document fails as much as a
    // missing or reordered one.
    EXPECT_EQ(TableAfter(doc, "## Hooked functions"), parameters);
    EXPECT_EQ(TableAfter(doc, "## Lines a mismatch logs"), refusals);

    std::vector<Row> members;
    for (const auto& m : MLoaf::Contract::kZukanIndexRowMembers)
        members.push_back({std::string(m.name), std::string(MLoaf::Contract::TypeName(m.type)),
                           std::to_string(m.offset), std::string(MLoaf::Contract::AccessName(m.access))});
    EXPECT_EQ(TableAfter(doc, "## Data-table rows"), members);

    // The example of a parameter past the block is the line the code writes.
    const std::string past = MLoaf::Contract::PastTheBlockLine(MLoaf::Contract::SetZukenIndex,
                                                               MLoaf::Contract::SetZukenIndex_NewZukanIndex, 16);
    // A quoted line may wrap in the document's prose, so each newline is read as a space. The
    // index starts at offset 16 and is four bytes long, so it ends at 20, past the 16-byte block
    // of this example.
    std::string flat = doc;
    for (auto& c : flat)
        if (c == '\n')
            c = ' ';
    // The surrounding quotes are part of the search, so the document must quote the line whole,
    // with nothing added before or after it.
    EXPECT_NE(flat.find('"' + past + '"'), std::string::npos) << past;
    const std::string output =
        MLoaf::Contract::OutputParameterLine(MLoaf::Contract::RegisterProxy, MLoaf::Contract::RegisterProxy_Proxy);
    EXPECT_NE(flat.find('"' + output + '"'), std::string::npos) << output;
}

TEST(BlueprintContractDoc, ItsAssetPathsAreTheOwnersTheModLooksUp)
{
    const auto assets = TableAfter(Document(), "## Assets");
    // Fatal, because the checks below index the first two rows. The bridge library must come first
    // and the animation library second; the path is the second cell.
    ASSERT_GE(assets.size(), 2u);
    EXPECT_EQ(assets[0][1], MLoaf::Contract::kBridgeLibrary);
    EXPECT_EQ(assets[1][1], Brio_Anim::Contract::kAnimLibrary);
}

TEST(BlueprintContractDoc, ItsExportedFieldTablesAreTheLayoutsOfTheExportedClasses)
{
    const std::string doc = Document();
    using Brio_Anim::Brio_Anim_Core;
    // The members are listed by hand, in the order of the document's table. A member added to the
    // class has to be added here and there; otherwise only a changed total size, checked below,
    // would show it.
    EXPECT_EQ(FieldRows(TableAfter(doc, "### `Get_Brio_Anim_CORE`")),
              FieldRows(std::vector<Field>{
                  MLOAF_FIELD(Brio_Anim_Core, FunctionLibraryPath), MLOAF_FIELD(Brio_Anim_Core, FunctionLibrary),
                  MLOAF_FIELD(Brio_Anim_Core, GetResponseFunction), MLOAF_FIELD(Brio_Anim_Core, GetResponseHookIds),
                  MLOAF_FIELD(Brio_Anim_Core, Core), MLOAF_FIELD(Brio_Anim_Core, bComponentsValid),
                  MLOAF_FIELD(Brio_Anim_Core, ScanElapsed)}));
    EXPECT_EQ(FieldRows(TableAfter(doc, "### `Get_Brio_CORE`")),
              FieldRows(std::vector<Field>{MLOAF_FIELD(Brio_Core, FirstMember),
                                           MLOAF_FIELD(Brio_Core, FunctionLibraryPath), MLOAF_FIELD(Brio_Core, Words),
                                           MLOAF_FIELD(Brio_Core, bFlag), MLOAF_FIELD(Brio_Core, ValueA),
                                           MLOAF_FIELD(Brio_Core, Interval), MLOAF_FIELD(Brio_Core, ValueB)}));
    // Searched in the document as it stands, without joining wrapped lines, so this phrase has to
    // stay on one line there, backticks and parentheses included.
    EXPECT_NE(doc.find("(`Brio_Anim::Brio_Anim_Core`, " + std::to_string(sizeof(Brio_Anim_Core)) + " bytes)"),
              std::string::npos);
    EXPECT_NE(doc.find("(`Brio_Core`, " + std::to_string(sizeof(Brio_Core)) + " bytes)"), std::string::npos);
}
