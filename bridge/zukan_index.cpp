#include <cstdint>
#include <string>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "mod/host/boundary.hpp"
#include "mod/host/log.hpp"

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
    // Only a lookup: a name the engine has never seen is no member of any row.
    static const RC::StringType name = Contract::Widen(ZukanIndexRow_ZukanIndex.name);
    RC::Unreal::FProperty* property = rows->FindProperty(RC::Unreal::FName(name.c_str(), RC::Unreal::FNAME_Find));
    return property && Host::IsKind(property, ZukanIndexRow_ZukanIndex.type) &&
           property->GetOffset_Internal() == ZukanIndexRow_ZukanIndex.offset;
}

void Log(std::string message)
{
    // Static: the bridge's Core may be null.
    Brio_Core::LogMessage(std::move(message), false);
}

// Changes the row if it can; returns the closing line.
std::string ChangeRow(RC::Unreal::UObject* passed, RC::Unreal::FName rowName, std::int32_t newIndex)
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
    Log("ZukanIndex Before : " + ToDecimal(oldIndex));
    Contract::Write<ZukanIndexRow_ZukanIndex>(row, newIndex);
    Log("ZukanIndex After : " + ToDecimal(newIndex));
    return "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!";
}

void SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    Log("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!");
    // Read through the contract, which the declaration was checked against before hooking.
    const void* params = Context.TheStack.Locals();
    Log(ChangeRow(Contract::Read<SetZukenIndex_DataTable>(params), Contract::Read<SetZukenIndex_RowName>(params),
                  Contract::Read<SetZukenIndex_NewZukanIndex>(params)));
}
} // namespace

// Writes nothing into the parameter block, so an exception leaves it as it was.
void Hook_MLoaf_CPP_SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    ContainExceptions("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex", [&] { SetZukenIndex(Context); });
}

} // namespace MLoaf
