/*
 * Owns the raw memory for one function's parameters and gives access to them by name. Construction
 * zeroes the block and builds the strings in place; get and set find and bounds-check the
 * property, then leave the typed copy to read_property and write_property.
 */
#include "sim/param_block.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

#include "frame_access.hpp"
#include "sim/devices.hpp"
#include "sim/utf16.hpp"

namespace sim {

using namespace RC::Unreal;
using Kind = PropertyKind;

FFrame make_frame(UFunction* function, UObject* self, void* locals)
{
    return FrameAccess::make(function, self, locals);
}

ParamBlock::ParamBlock(const UFunction& function)
    : m_function(function), m_size(static_cast<std::size_t>(const_cast<UFunction&>(function).GetParmsSize())),
      // Exactly the block's size (operator new[] aligns it for any member type);
      // no rounding up, so nothing past the last parameter is addressable.
      m_data(new std::uint8_t[m_size])
{
    std::memset(m_data.get(), 0, m_size);
    // Offsets are gathered before a string is built: if push_back throws, no FString is alive yet,
    // and the destructor would not run for a half-built block.
    for (FProperty* p : properties_of(m_function))
        if (kind_of(*p) == Kind::String && fits(*p))
            m_strings.push_back(static_cast<std::size_t>(p->GetOffset_Internal()));
    for (std::size_t offset : m_strings)
        new (m_data.get() + offset) FString();
}

ParamBlock::~ParamBlock()
{
    // Allocates nothing: the strings' offsets were noted at construction.
    for (std::size_t offset : m_strings)
        reinterpret_cast<FString*>(m_data.get() + offset)->~FString();
}

bool ParamBlock::fits(const FProperty& p) const
{
    // The sign is tested before the cast, which would turn -1 into a huge offset. In a 24-byte
    // block, 16 bytes at offset 8 fit exactly, while at offset 16 they would end at 32 and are
    // refused.
    return p.GetOffset_Internal() >= 0 &&
           static_cast<std::size_t>(p.GetOffset_Internal()) + static_cast<std::size_t>(p.GetSize()) <= m_size;
}

const FProperty& ParamBlock::property(StringViewType name) const
{
    auto* p = find_property(m_function, name);
    if (!p)
        throw std::out_of_range("no parameter " + nul_escaped(name) + " in " + nul_escaped(m_function.GetPathName()));
    if (!fits(*p))
        throw std::out_of_range("parameter " + nul_escaped(name) + " lies past the parameter block of " +
                                nul_escaped(m_function.GetPathName()));
    return *p;
}

void ParamBlock::set(StringViewType name, const Value& value)
{
    // An unknown or out-of-block name throws out_of_range; a value of the wrong type throws
    // invalid_argument.
    write_property(property(name), data(), value);
}

Value ParamBlock::get(StringViewType name) const
{
    return read_property(property(name), data());
}

} // namespace sim
