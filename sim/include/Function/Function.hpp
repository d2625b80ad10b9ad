#pragma once
// RC::Function<R(P...)>: a call through a function address that the host
// finds at run time (in the game's code) and may swap for another for a
// while. Calling one that has no address yet throws std::runtime_error.
// Neither copyable nor movable.
#include <bit>
#include <stdexcept>
#include <utility>

#include <Unreal/Common.hpp>

namespace RC {

template <typename>
class Function;

template <typename ReturnType, typename... Params>
class Function<ReturnType(Params...)> {
    using FunctionSignature = ReturnType (*)(Params...);

public:
    // No address yet: give one with assign_address before calling.
    Function() = default;
    Function(FunctionSignature func)
        : m_active_func(func), m_function_address(std::bit_cast<void*>(func)), m_is_ready(true)
    {
    }
    Function(void* func_address)
        : m_active_func(std::bit_cast<FunctionSignature>(func_address)), m_function_address(func_address),
          m_is_ready(true)
    {
    }

    Function(const Function&) = delete;
    Function(Function&&) = delete;
    Function& operator=(const Function&) = delete;
    Function& operator=(Function&&) = delete;

    // The address to call, kept as the original that reset_address returns to.
    auto assign_address(FunctionSignature func_ptr) -> void { assign_address(std::bit_cast<void*>(func_ptr)); }
    auto assign_address(void* func_address) -> void
    {
        m_active_func = std::bit_cast<FunctionSignature>(func_address);
        m_stored_original_func = m_active_func;
        m_function_address = func_address;
        m_is_ready = func_address != nullptr;
    }

    // Another address to call for now; the original stays stored. A null
    // address given as void* is ignored.
    auto assign_temp_address(FunctionSignature func_ptr) -> void
    {
        m_active_func = func_ptr;
        m_function_address = std::bit_cast<void*>(func_ptr);
        m_is_ready = m_function_address != nullptr;
    }
    auto assign_temp_address(void* address) -> void
    {
        if (address)
            assign_temp_address(std::bit_cast<FunctionSignature>(address));
    }
    auto reset_address() -> void
    {
        m_active_func = m_stored_original_func;
        m_function_address = std::bit_cast<void*>(m_stored_original_func);
    }

    auto get_function_pointer() -> FunctionSignature { return m_active_func; }
    auto get_function_address() -> void* { return m_function_address; }
    auto is_ready() -> bool { return m_is_ready; }

    auto operator()(Params... params) -> ReturnType
    {
        if (!m_is_ready)
            throw std::runtime_error{"Function object not ready but was called anyway"};
        return m_active_func(std::forward<Params>(params)...);
    }

private:
    FunctionSignature m_active_func{};
    FunctionSignature m_stored_original_func{};
    void* m_function_address{};
    bool m_is_ready = false;
};

} // namespace RC
