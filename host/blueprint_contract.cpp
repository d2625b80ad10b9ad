/*
 * Compares a function's declared parameters with its handler's contract and words the refusal when
 * they differ. CheckDeclaration asks the host's reflection about one contract parameter at a time
 * and passes the first mismatch to one of three line builders, which share the opening made by
 * Prefix.
 */
#include "host/blueprint_contract.hpp"

namespace MLoaf::Contract {
namespace {
std::string Prefix(const Function& function, const Parameter& p)
{
    std::string line;
    line.append(function.prefix).append(" : Hook : ").append(function.name).append(" : Parameter ").append(p.name);
    return line;
}
} // namespace

std::string NotDeclaredLine(const Function& function, const Parameter& p)
{
    return Prefix(function, p)
        .append(" is not an ")
        .append(TypeName(p.type))
        .append(" at offset ")
        .append(std::to_string(p.offset))
        .append(", not hooked");
}

std::string PastTheBlockLine(const Function& function, const Parameter& p, std::int32_t block_size)
{
    return Prefix(function, p)
        .append(" at offset ")
        .append(std::to_string(p.offset))
        .append(" ends past the ")
        .append(std::to_string(block_size))
        .append("-byte parameter block, not hooked");
}

std::string OutputParameterLine(const Function& function, const Parameter& p)
{
    return Prefix(function, p)
        .append(" at offset ")
        .append(std::to_string(p.offset))
        .append(" is an out or return parameter, not hooked");
}

std::optional<std::string> CheckDeclaration(const Function& contract, RC::Unreal::UFunction* declared)
{
    const std::int32_t block_size = Host::ParameterBlockSize(declared);
    for (const Parameter& p : contract.parameters) {
        if (!Host::DeclaresParameter(declared, p.offset, p.type))
            return NotDeclaredLine(contract, p);
        // An end equal to the block size still fits: an FString at offset 8 ends at 24, so a
        // 24-byte block passes and a 20-byte one is refused.
        if (p.offset + TypeSize(p.type) > block_size)
            return PastTheBlockLine(contract, p, block_size);
        // This looks at the offset alone, which is enough because the first check has shown that a
        // parameter of the right type starts there.
        if (Host::IsOutputParameter(declared, p.offset))
            return OutputParameterLine(contract, p);
    }
    // A contract with no parameters also ends here and counts as a match.
    return std::nullopt;
}

} // namespace MLoaf::Contract
