#pragma once
// TRY: runs code and logs an exception it throws as the host logs it ("Error:
// <what>" at the error level; on the console when the log itself failed), then
// returns the code's result, or a default one after an exception.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <type_traits>

#include <DynamicOutput/DynamicOutput.hpp>
#include <String/StringType.hpp>

namespace RC {
namespace exception_detail {
// The exception's text as the host's text type, byte by byte.
inline auto what_text(const std::exception& e) -> StringType
{
    StringType out;
    for (const char* c = e.what(); *c; ++c)
        out.push_back(static_cast<CharType>(static_cast<unsigned char>(*c)));
    return out;
}
} // namespace exception_detail
} // namespace RC

#define UE4SS_ERROR_OUTPUTTER()                                                                                        \
    if (!::RC::Output::has_internal_error()) {                                                                         \
        ::RC::Output::send<::RC::LogLevel::Error>(STR("Error: {}\n"), ::RC::exception_detail::what_text(e));           \
    } else {                                                                                                           \
        std::fprintf(stderr, "Internal Error: %s\n", e.what());                                                        \
    }

namespace RC {

template <typename CodeToTry>
auto constexpr TRY(CodeToTry code_to_try)
{
    try {
        return code_to_try();
    } catch (std::exception& e) {
        UE4SS_ERROR_OUTPUTTER()
        using LambdaReturnType = decltype(code_to_try());
        if constexpr (!std::is_same_v<LambdaReturnType, void>)
            return LambdaReturnType{};
    }
}

} // namespace RC
