#pragma once
// The host's wrappers of the Unreal Engine object system: names, strings,
// objects, functions, properties, data tables, Blueprint hooks and the engine tick.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ue4ss/api.hpp"
#include "ue4ss/chars.hpp"

namespace sim {
class World;
}

namespace RC::Unreal {

using int32 = std::int32_t;
using uint32 = std::uint32_t;
using uint8 = std::uint8_t;
using uint64 = std::uint64_t;

// 8-byte name value: an index into the host's name table and an instance number.
struct RC_UE4SS_API FName {
    uint32 ComparisonIndex = 0;
    uint32 Number = 0;

    FName() = default; // "None"
    explicit FName(StringViewType text); // finds or adds the text in the name table
    StringType ToString() const;
    bool operator==(const FName& other) const = default;
};
static_assert(sizeof(FName) == 8);

template <typename CharT>
struct TStringBase {
    static const CharT* GetEmptyString()
    {
        static constexpr CharT empty[1] = {};
        return empty;
    }
};

// 16-byte engine string: data pointer, element count including the
// terminator (0 when empty), capacity.
class RC_UE4SS_API FString {
public:
    FString() = default;
    FString(const CharType* text); // copies up to the first U+0000
    FString(const FString& other);
    FString(FString&& other) noexcept;
    FString& operator=(const FString& other);
    FString& operator=(FString&& other) noexcept;
    ~FString();

    // Host side: exactly these code units plus a terminator, embedded U+0000
    // and unpaired surrogates included.
    static FString FromCodeUnits(StringViewType units);

    const CharType* GetCharData() const { return Data; } // null when empty
    int32 Num() const { return ArrayNum; }
    int32 Max() const { return ArrayMax; }
    int32 Len() const { return ArrayNum > 0 ? ArrayNum - 1 : 0; }
    // The characters, or the empty string when there are none.
    const CharType* operator*() const { return ArrayNum > 0 ? Data : TStringBase<CharType>::GetEmptyString(); }
    // All code units before the terminator.
    StringViewType View() const { return StringViewType(**this, static_cast<std::size_t>(Len())); }

private:
    void assign_units(const CharType* units, std::size_t count);
    void release();

    CharType* Data = nullptr;
    int32 ArrayNum = 0;
    int32 ArrayMax = 0;
};
static_assert(sizeof(FString) == 16);

class UClass;
class UFunction;
class UStruct;

// Any engine object. Objects are owned by the engine (the stand-in's World);
// mods only observe them.
class RC_UE4SS_API UObject {
public:
    UObject(UClass* cls, UObject* outer, StringViewType name);
    UObject(const UObject&) = delete;
    UObject& operator=(const UObject&) = delete;
    virtual ~UObject();

    UClass* GetClassPrivate() const { return m_class; }
    UObject* GetOuterPrivate() const { return m_outer; }
    FName GetNamePrivate() const { return m_name; }
    StringType GetName() const;
    // Full object path: "/Game/Dir/Asset.Object", functions "<owner>:<name>".
    StringType GetPathName() const;
    // The function of this object's class with that short name, or null.
    UFunction* GetFunctionByName(const CharType* ShortName) const;

private:
    friend class sim::World;
    UClass* m_class;
    UObject* m_outer;
    FName m_name;
    StringType m_path;
};

// One typed member of a struct, a row or a parameter block.
class RC_UE4SS_API FProperty {
public:
    enum class Kind { Int32, Int64, Float, Bool, Byte, Name, String, Object };

    FProperty(FName name, Kind kind, int32 offset);
    FName GetFName() const { return m_name; }
    StringType GetName() const { return m_name.ToString(); }
    int32 GetOffset_Internal() const { return m_offset; }
    int32 GetSize() const;
    Kind GetKind() const { return m_kind; }
    // "int32", "int64", "float", "bool", "uint8", "FName", "FString", "UObject*".
    StringType GetCPPType() const;

    static int32 size_of(Kind kind);
    static int32 align_of(Kind kind);

private:
    FName m_name;
    Kind m_kind;
    int32 m_offset;
};

class RC_UE4SS_API UStruct : public UObject {
public:
    using UObject::UObject;
    ~UStruct() override;
    // The property with that name, or null.
    FProperty* FindProperty(FName name) const;
    const std::vector<std::unique_ptr<FProperty>>& GetProperties() const { return m_properties; }
    int32 GetPropertiesSize() const { return m_size; }

private:
    friend class sim::World;
    std::vector<std::unique_ptr<FProperty>> m_properties;
    int32 m_size = 0;
};

class RC_UE4SS_API UScriptStruct : public UStruct {
public:
    using UStruct::UStruct;
};

class RC_UE4SS_API UClass : public UStruct {
public:
    using UStruct::UStruct;
    UFunction* FindFunctionByName(FName name) const;
    const std::vector<UFunction*>& GetFunctions() const { return m_functions; }

private:
    friend class sim::World;
    std::vector<UFunction*> m_functions;
};

// A Blueprint function: its parameters are its properties.
class RC_UE4SS_API UFunction : public UStruct {
public:
    using UStruct::UStruct;
    int32 GetParmsSize() const { return GetPropertiesSize(); }
};

class RC_UE4SS_API UDataTable : public UObject {
public:
    using UObject::UObject;
    ~UDataTable() override;
    // The row's data, or null if the table has no such row.
    uint8* FindRowUnchecked(FName RowName) const;
    // The structure every row of the table is laid out by.
    UScriptStruct* GetRowStruct() const { return m_row_struct; }

private:
    friend class sim::World;
    struct Row {
        FName name;
        std::unique_ptr<uint8[]> data;
    };
    UScriptStruct* m_row_struct = nullptr;
    std::vector<Row> m_rows;
};

class RC_UE4SS_API UEngine : public UObject {
public:
    using UObject::UObject;
};

// The stack frame of a Blueprint call.
class RC_UE4SS_API FFrame {
public:
    explicit FFrame(void* locals) : m_locals(locals) {}
    // Address of the call's parameter block.
    void* Locals() const { return m_locals; }

private:
    void* m_locals;
};

struct UnrealScriptFunctionCallableContext {
    UObject* Context; // the object the function was called on
    FFrame& TheStack;
    void* RESULT_DECL;
};

using UnrealScriptFunctionCallable = void (*)(UnrealScriptFunctionCallableContext& Context, void* CustomData);
using CallbackId = int32;

namespace UObjectGlobals {
// The loaded object with that full path, or null.
RC_UE4SS_API UObject* FindObject(UClass* Class, UObject* InOuter, const CharType* Name, bool ExactClass = false,
                                 void* Searcher = nullptr);
// Runs PreCallback before the function's body and PostCallback after it on every
// call. Returns the ids of the two registrations, never (0, 0) when carried out.
RC_UE4SS_API std::pair<CallbackId, CallbackId> RegisterHook(UFunction* Function, UnrealScriptFunctionCallable PreCallback,
                                                            UnrealScriptFunctionCallable PostCallback, void* CustomData);
// Removes a registration made by RegisterHook. False if there was none.
RC_UE4SS_API bool UnregisterHook(UFunction* Function, std::pair<CallbackId, CallbackId> Ids);
} // namespace UObjectGlobals

namespace Hook {

struct FCallbackOptions {
    bool bReadonly = false; // informational in the stand-in
    bool bDisabled = false; // a disabled callback is not called
    StringType OwnerModName;
    StringType HookName;
};

class RC_UE4SS_API FCallbackIterationDataCommonImpl {
public:
    // Unregisters the running callback; it is not called again.
    void RemoveSelf() { m_remove_self = true; }
    bool WasRemoved() const { return m_remove_self; }

private:
    bool m_remove_self = false;
};

class RC_UE4SS_API FCallbackIterationData : public FCallbackIterationDataCommonImpl {};

using EngineTickCallback = void (*)(FCallbackIterationData& IterationData, UEngine* Engine, float DeltaSeconds,
                                    bool bIdleMode);

// Calls Callback before every engine tick. Returns the registration's handle.
RC_UE4SS_API uint64 RegisterEngineTickPreCallback(EngineTickCallback Callback, FCallbackOptions&& Options);
// Removes a registration made by RegisterEngineTickPreCallback. False if there was none.
RC_UE4SS_API bool UnregisterEngineTickPreCallback(uint64 Handle);

} // namespace Hook
} // namespace RC::Unreal
