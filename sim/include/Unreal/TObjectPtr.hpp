#pragma once
// An object reference as the engine stores it; converts to the plain pointer.
namespace RC::Unreal {

template <typename T>
class TObjectPtr {
public:
    TObjectPtr() = default;
    explicit TObjectPtr(T* Object) : Ptr(Object) {}
    operator T*() const { return Ptr; }
    auto operator->() const -> T* { return Ptr; }
    auto Get() const -> T* { return Ptr; }
    explicit operator bool() const { return Ptr != nullptr; }

private:
    T* Ptr{};
};

} // namespace RC::Unreal
