#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "host/boundary.hpp"
#include "host/log.hpp"

namespace MLoaf {
namespace {
using Contract::SetZukenIndex_DataTable;
using Contract::SetZukenIndex_NewZukanIndex;
using Contract::SetZukenIndex_RowName;
using Contract::ZukanIndexRow_ZukanIndex;

// True when the table's rows hold ZukanIndex as the contract gives it.
bool RowsHoldZukanIndex(RC::Unreal::UDataTable* table)
{
    RC::Unreal::UScriptStruct* rows = table->GetRowStruct();
    if (!rows)
        return false;
    static const RC::StringType name = Contract::Widen(ZukanIndexRow_ZukanIndex.name);
    RC::Unreal::FProperty* property = Host::FindStructMember(rows, name);
    return property && Host::IsKind(property, ZukanIndexRow_ZukanIndex.type) &&
           property->GetOffset_Internal() == ZukanIndexRow_ZukanIndex.offset;
}

// Changes the row if it can; returns the closing line.
std::string_view ChangeRow(RC::Unreal::UObject* passed, RC::Unreal::FName rowName, std::int32_t newIndex)
{
    if (!passed)
        return "MLoaf : Proxy : MLoaf_CPP_SetZukenIndex : Passed DataTable from BPs is nullptr";
    // Another object: calling into it as a table would be a type confusion.
    if (!Host::IsDataTable(passed))
        return "MLoaf : Proxy : MLoaf_CPP_SetZukenIndex : Passed DataTable from BPs is not a UDataTable";
    auto* table = static_cast<RC::Unreal::UDataTable*>(passed);
    std::uint8_t* row = table->FindRowUnchecked(rowName);
    if (!row)
        return "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Row Not Found?";
    // Another row structure: a store at offset 52 would corrupt it.
    if (!RowsHoldZukanIndex(table))
        return "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Rows Have No int32 ZukanIndex At Offset 52, Not Changed!";
    const std::int32_t oldIndex = Contract::Read<ZukanIndexRow_ZukanIndex>(row);
    Brio_Core::LogMessage("ZukanIndex Before : " + ToDecimal(oldIndex), false);
    Contract::Write<ZukanIndexRow_ZukanIndex>(row, newIndex);
    Brio_Core::LogMessage("ZukanIndex After : " + ToDecimal(newIndex), false);
    return "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!";
}

void SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    // Every line through Brio_Core's log, which is static: the bridge's Core may be null.
    Brio_Core::LogMessage("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!", false);
    // Read through the contract, which the declaration was checked against before hooking.
    const void* params = Context.TheStack.Locals();
    Brio_Core::LogMessage(ChangeRow(Contract::Read<SetZukenIndex_DataTable>(params),
                                    Contract::Read<SetZukenIndex_RowName>(params),
                                    Contract::Read<SetZukenIndex_NewZukanIndex>(params)),
                          false);
}
} // namespace

// Writes nothing into the parameter block, so an exception leaves it as it
// was. Reads nothing of the bridge, its custom data.
void Hook_MLoaf_CPP_SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    ContainExceptions("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex", [&] { SetZukenIndex(Context); });
}

} // namespace MLoaf
