#include <cstdint>
#include <cstring>

#include "bridge/MapleLoaf.hpp"
#include "core/Brio_Core.hpp"
#include "mod/boundary.hpp"
#include "mod/log.hpp"

namespace MLoaf {
namespace {
constexpr std::size_t kTableOffset = 0;
constexpr std::size_t kRowNameOffset = 8;
constexpr std::size_t kNewIndexOffset = 16;
constexpr std::int32_t kZukanIndexRowOffset = 52;

// True when the table's rows hold ZukanIndex as an int32 at row offset 52.
bool RowsHoldZukanIndex(const RC::Unreal::UDataTable* table)
{
    const RC::Unreal::FProperty* property =
        Host::FindPropertyByName(Host::RowStructOf(table), STR("ZukanIndex"));
    return property && property->GetCPPType() == STR("int32") && property->GetSize() == 4 &&
           property->GetOffset_Internal() == kZukanIndexRowOffset;
}

void Log(std::string message)
{
    // Static: the bridge's Core may be null.
    Brio_Core::LogMessage(std::move(message), false);
}

void SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context)
{
    Log("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex Hook Triggered!");
    const auto* params = static_cast<const std::uint8_t*>(Context.TheStack.Locals());
    RC::Unreal::UDataTable* table = nullptr;
    RC::Unreal::FName rowName;
    std::int32_t newIndex = 0;
    std::memcpy(&table, params + kTableOffset, sizeof table);
    std::memcpy(&rowName, params + kRowNameOffset, sizeof rowName);
    std::memcpy(&newIndex, params + kNewIndexOffset, sizeof newIndex);

    std::string closing;
    if (!table) {
        closing = "MLoaf : Proxy : MLoaf_CPP_SetZukenIndex : Passed DataTable from BPs is nullptr";
    } else if (std::uint8_t* row = table->FindRowUnchecked(rowName); !row) {
        closing = "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Row Not Found?";
    } else if (!RowsHoldZukanIndex(table)) {
        // Another row structure: a store at offset 52 would corrupt it.
        closing = "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Table Rows Have No int32 ZukanIndex At Offset 52, Not Changed!";
    } else {
        std::int32_t oldIndex = 0;
        std::memcpy(&oldIndex, row + kZukanIndexRowOffset, sizeof oldIndex);
        Log("ZukanIndex Before : " + ToDecimal(oldIndex));
        std::memcpy(row + kZukanIndexRowOffset, &newIndex, sizeof newIndex);
        Log("ZukanIndex After : " + ToDecimal(newIndex));
        closing = "MLoaf:Proxy:MLoaf_CPP_SetZukenIndex:Change Zuken Attempted!";
    }
    Log(std::move(closing));
}
} // namespace

// Writes nothing into the parameter block, so an exception leaves it as it was.
void Hook_MLoaf_CPP_SetZukenIndex(RC::Unreal::UnrealScriptFunctionCallableContext& Context, void*) noexcept
{
    ContainExceptions("MLoaf : Proxy : MLoaf_CPP_SetZukenIndex", [&] { SetZukenIndex(Context); });
}

} // namespace MLoaf
