/*
 * Checks typed reads of properties and table rows against what the property or row struct really
 * is, and reports a misfit without stopping the read. The three entry points take their own return
 * address and pass it down; reader() turns it into the name of the mod at fault. check() gathers
 * the problems of a property read into one text, and report() prints it and hands it to the World.
 */
#include <Unreal/UObject.hpp>

#include <cstdio>
#include <string>

#include <Unreal/CoreUObject/UObject/UnrealType.hpp>
#include <Unreal/Engine/UDataTable.hpp>

#include "sim/loader.hpp"
#include "sim/mod_calls.hpp"
#include "sim/utf16.hpp"
#include "sim/world.hpp"

namespace sim {
namespace {

using RC::Unreal::FProperty;

const char* kind_text(ReadKind kind)
{
    switch (kind) {
    case ReadKind::Integer:
        return "an integer";
    case ReadKind::Float:
        return "a floating-point number";
    case ReadKind::Bool:
        return "a bool";
    case ReadKind::Pointer:
        return "a pointer";
    case ReadKind::Name:
        return "an FName";
    case ReadKind::String:
        return "an FString";
    case ReadKind::Other:
        break;
    }
    return "a type";
}

// Whether a T of this kind reads the property's value as what it is. A type
// the stand-in cannot place (a struct of the mod's own) is checked by size only.
bool kind_fits(PropertyKind property, ReadKind read)
{
    if (read == ReadKind::Other)
        return true;
    switch (property) {
    case PropertyKind::Int32:
    case PropertyKind::Int64:
    case PropertyKind::Byte:
        return read == ReadKind::Integer;
    case PropertyKind::Float:
        return read == ReadKind::Float;
    case PropertyKind::Bool: // the engine's native bools are bytes too
        return read == ReadKind::Bool || read == ReadKind::Integer;
    case PropertyKind::Name:
        return read == ReadKind::Name;
    case PropertyKind::String:
        return read == ReadKind::String;
    case PropertyKind::Object:
        return read == ReadKind::Pointer;
    }
    return false;
}

// The mod whose code made the read: the one holding `caller`, else the one
// the stand-in is calling.
std::string reader(const void* caller)
{
    // With no active loader the name stays empty and the running call decides. The address comes
    // first because it points at the code that asked, even if the call in progress belongs to
    // another mod.
    const ModLoader* loader = ModLoader::active();
    RC::StringViewType mod = loader ? loader->mod_name_at(caller) : RC::StringViewType();
    if (!mod.empty())
        return "mod " + nul_escaped(mod);
    if (ModCall::active())
        return ModCall::describe();
    return "code of no loaded mod";
}

void report(const void* caller, const TypedRead& read, const std::string& what, const std::string& problem)
{
    std::string text = "a typed read that does not fit: " + reader(caller) + ", " + read.through + " " + what + ": " +
                       problem;
    // Printed before the text is moved into the World, and flushed so that the line is out before
    // the caller uses the value.
    std::fprintf(stderr, "ue4ss-sim: %s\n", text.c_str());
    std::fflush(stderr);
    World::get().report_misread(std::move(text));
}

std::string bytes(std::size_t n)
{
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

std::string property_text(const FProperty& property)
{
    return "of property " + nul_escaped(property.GetFName().ToString()) + " (" +
           nul_escaped(view_of(property.GetCPPType())) + ", " +
           bytes(static_cast<std::size_t>(property.GetElementSize())) + ")";
}

// Checks one read of a property of `container`, reported as made by `caller`.
void check(const FProperty& property, const void* container, std::int32_t index, const TypedRead& read,
           const void* caller)
{
    // A size of 0 means there is nothing to check.
    if (read.size == 0)
        return;
    const auto& world = World::get();
    const auto* object = static_cast<const RC::Unreal::UObject*>(container);
    // A size of 0 means the container is not an object the World knows. It is then not used as
    // one: its path is not read and the end-of-object check is left out.
    const std::size_t object_size = world.object_size(object);
    const std::string what = property_text(property) + (object_size ? " of " + nul_escaped(object->GetPathName())
                                                                    : std::string(" of a block that is no object"));
    const auto element = static_cast<std::size_t>(property.GetElementSize());
    std::string problem;
    // A wrong index hides a wrong type: only one of the two is named. Valid indexes run from 0 to
    // the array dimension less one.
    if (index < 0 || index >= property.GetArrayDim())
        problem = "element " + std::to_string(index) + " of a property of " + std::to_string(property.GetArrayDim()) +
                  " element(s)";
    else if (read.size != element || !kind_fits(kind_of(property), read.kind))
        problem = "T is " + std::string(kind_text(read.kind)) + " of " + bytes(read.size) +
                  (read.size > element ? ", which reads " + bytes(read.size - element) + " past the property"
                                       : std::string());
    // Signed 64-bit arithmetic, so a negative index gives a start before the property and does not
    // wrap round.
    const auto start = static_cast<std::int64_t>(property.GetOffset_Internal()) +
                       static_cast<std::int64_t>(element) * index;
    // Checked on its own, so it can add to a problem found above. Offset 16, elements of 4 bytes,
    // index 2 and a T of 8 bytes give start 24 and end 32; in an object of 28 bytes that is 4
    // bytes past the end.
    if (object_size && start + static_cast<std::int64_t>(read.size) > static_cast<std::int64_t>(object_size)) {
        const auto past = start + static_cast<std::int64_t>(read.size) - static_cast<std::int64_t>(object_size);
        problem += (problem.empty() ? "T's " : "; its ") + bytes(read.size) + " at offset " + std::to_string(start) +
                   " end " + bytes(static_cast<std::size_t>(past)) + " past the end of the object (" +
                   bytes(object_size) + ")";
    }
    if (!problem.empty())
        report(caller, read, what, problem);
}

} // namespace

// Not inlined: its return address is in the code that asked (the mod's).
__attribute__((noinline)) void* checked_value_ptr(RC::Unreal::UObject* object, const RC::CharType* name, bool in_chain,
                                                  const TypedRead& read)
{
    // A null object or an unknown property gives null with no report: the caller asked for
    // something absent, which is not a misread.
    if (!object)
        return nullptr;
    FProperty* property = in_chain ? object->GetPropertyByNameInChain(name) : object->GetPropertyByName(name);
    if (!property)
        return nullptr;
    // The return address must be taken here and not inside check(), where it would lead back into
    // this file. Index 0 is the first element.
    check(*property, object, 0, read, __builtin_return_address(0));
    // Returned even after a misfit was reported, so the caller's read goes ahead as it would have.
    return property->ContainerPtrToValuePtr<void>(object);
}

__attribute__((noinline)) void check_container_read(const FProperty& property, const void* container,
                                                    std::int32_t index, const TypedRead& read)
{
    check(property, container, index, read, __builtin_return_address(0));
}

__attribute__((noinline)) void check_row_read(const RC::Unreal::UDataTable& table, const TypedRead& read)
{
    const auto& row_struct = table.GetRowStruct();
    // Without a row struct there is no size to compare with.
    if (read.size == 0 || !row_struct)
        return;
    const auto row_size = static_cast<std::size_t>(row_struct->GetStructureSize());
    // Only a T larger than the row is reported; a smaller one passes whatever its kind, since it
    // stays inside the row. A T of 32 bytes on rows of 24 reaches 8 bytes past each.
    if (read.size <= row_size)
        return;
    report(__builtin_return_address(0), read,
           "of the rows of " + nul_escaped(table.GetPathName()) + " (" + nul_escaped(row_struct->GetName()) + ", " +
               bytes(row_size) + ")",
           "T is " + std::string(kind_text(read.kind)) + " of " + bytes(read.size) + ", which reaches " +
               bytes(read.size - row_size) + " past the end of each row");
}

} // namespace sim
