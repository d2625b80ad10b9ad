#pragma once
// A Blueprint call's parameter block and the stack frame that carries it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <Unreal/FFrame.hpp>

#include "sim/values.hpp"

namespace sim {

// The stack frame of a call of `function` on `self` whose parameters are at `locals`.
RC_UE4SS_API RC::Unreal::FFrame make_frame(UFunction* function, UObject* self, void* locals);

// A Blueprint call's parameter block, laid out as its function declares: exactly
// GetParmsSize() bytes, zeroed, in an allocation of that size, so that a read
// past its end is an out-of-bounds access (reported under AddressSanitizer and
// valgrind).
class RC_UE4SS_API ParamBlock {
public:
    explicit ParamBlock(const UFunction& function);
    ParamBlock(const ParamBlock&) = delete;
    ParamBlock& operator=(const ParamBlock&) = delete;
    ~ParamBlock();

    void* data() { return m_data.get(); }
    const void* data() const { return m_data.get(); }
    std::size_t size() const { return m_size; }
    const UFunction& function() const { return m_function; }
    // By parameter name; throws std::out_of_range for an unknown name or one
    // that lies past the block.
    void set(StringViewType name, const Value& value);
    Value get(StringViewType name) const;

private:
    const FProperty& property(StringViewType name) const;
    // Whether the property lies inside the block.
    bool fits(const FProperty& p) const;
    const UFunction& m_function;
    std::size_t m_size;
    std::unique_ptr<std::uint8_t[]> m_data;
    std::vector<std::size_t> m_strings; // offsets of the FString parameters
};

} // namespace sim
