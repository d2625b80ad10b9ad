#pragma once
// A data table: rows of one structure, found by name.
#include <functional>

#include <Unreal/Core/Containers/Array.hpp>
#include <Unreal/Core/Containers/Map.hpp>
#include <Unreal/CoreUObject/UObject/Class.hpp>
#include <Unreal/NameTypes.hpp>
#include <Unreal/TObjectPtr.hpp>
#include <Unreal/UObject.hpp>

namespace RC::Unreal {

struct FTableRowBase {
    virtual ~FTableRowBase() = default;
};

class RC_UE4SS_API UDataTable : public UObject {
public:
    static auto StaticClass() -> UClass*;
    ~UDataTable() override;

    // The structure every row is laid out by.
    auto GetRowStruct() -> TObjectPtr<UScriptStruct>& { return RowStruct; }
    auto GetRowStruct() const -> const TObjectPtr<UScriptStruct>& { return RowStruct; }
    // Each row's name and data, in the order the rows were added.
    auto GetRowMap() -> TMap<FName, unsigned char*>& { return RowMap; }
    auto GetRowMap() const -> const TMap<FName, unsigned char*>& { return RowMap; }
    // The row's data; null when the table has no row structure or no such row.
    auto FindRowUnchecked(FName RowName) const -> uint8*
    {
        if (!RowStruct)
            return nullptr;
        unsigned char* const* row = RowMap.Find(RowName);
        return row ? *row : nullptr;
    }
    // The row as a T, or null; a table without a row structure or a missing row
    // (if bWarnIfRowMissing) is logged, naming ContextString.
    template <typename T>
    auto FindRow(FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing = true) const -> T*
    {
        sim::check_row_read(*this, sim::typed_read<T>("UDataTable::FindRow<T>"));
        return reinterpret_cast<T*>(FindRowLogged(RowName, ContextString, bWarnIfRowMissing));
    }
    // Every row as a T, in the table's order (none and a log line without a row structure).
    template <typename T>
    auto GetAllRows(const TCHAR* ContextString, TArray<T*>& OutRowArray) const -> void
    {
        if (!HasRowStructLogged(ContextString, STR("GetAllRows")))
            return;
        sim::check_row_read(*this, sim::typed_read<T>("UDataTable::GetAllRows<T>"));
        OutRowArray.Reserve(OutRowArray.Num() + RowMap.Num());
        for (const auto& pair : RowMap)
            OutRowArray.Add(reinterpret_cast<T*>(pair.Value));
    }
    template <typename T>
    auto ForeachRow(const TCHAR* ContextString, std::function<void(const FName& Key, const T& Value)> Predicate) const
        -> void
    {
        if (!HasRowStructLogged(ContextString, STR("ForeachRow")))
            return;
        sim::check_row_read(*this, sim::typed_read<T>("UDataTable::ForeachRow<T>"));
        for (const auto& pair : RowMap)
            Predicate(pair.Key, *reinterpret_cast<const T*>(pair.Value));
    }
    auto GetRowNames() const -> TArray<FName>;

    // Adds a copy of RowData, laid out by the table's row structure, under
    // RowName (replacing a row of that name). Nothing for a table without a row
    // structure, a RowType other than it, or the name None.
    auto AddRow(FName RowName, const FTableRowBase& RowData) -> void;
    auto AddRow(FName RowName, const uint8* RowData, const UScriptStruct* RowType) -> void;
    auto RemoveRow(FName RowName) -> void;
    auto EmptyTable() -> void;

protected:
    UDataTable() = default;

private:
    friend class sim::ObjectRegistry;
    auto FindRowLogged(FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing) const -> uint8*;
    auto HasRowStructLogged(const TCHAR* ContextString, const TCHAR* Operation) const -> bool;
    TObjectPtr<UScriptStruct> RowStruct;
    TMap<FName, unsigned char*> RowMap;
};

} // namespace RC::Unreal
