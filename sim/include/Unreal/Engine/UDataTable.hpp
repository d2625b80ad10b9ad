#pragma once
// A data table: rows of one structure, found by name.
#include <memory>
#include <vector>

#include <Unreal/CoreUObject/UObject/Class.hpp>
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
    // The row's data; null when the table has no row structure or no such row.
    auto FindRowUnchecked(FName RowName) const -> uint8*;

protected:
    UDataTable() = default;

private:
    friend class sim::ObjectRegistry;
    struct Row {
        FName Name;
        std::unique_ptr<uint8[]> Data;
    };
    TObjectPtr<UScriptStruct> RowStruct;
    std::vector<Row> Rows;
};

} // namespace RC::Unreal
