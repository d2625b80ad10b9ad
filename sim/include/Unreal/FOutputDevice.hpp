#pragma once
// The engine's output device, which the engine hands to console commands.
// Declared only: the stand-in has no engine devices, so each call says it is
// not modelled. The stand-in makes no device of its own, so of the engine's
// virtual table it declares only the destructor and the two serialising slots.
#include <Unreal/Common.hpp>
#include <Unreal/LogVerbosity.hpp>

namespace RC::Unreal {

class FName;

class RC_UE4SS_API FOutputDevice {
protected:
    bool bSuppressEventTag{};
    bool bAutoEmitLineTerminator{};

public:
    virtual ~FOutputDevice() = default;
    virtual void Virtual_Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category);
    virtual void Virtual_Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category,
                                   const double Time);

    void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time);
    void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time) const;
    void Flush();
    void TearDown();
    bool IsMemoryOnly() const;
    bool CanBeUsedOnAnyThread() const;
    bool CanBeUsedOnMultipleThreads() const;

    void Log(const TCHAR* Str);
    void Log(const TCHAR* Str) const;

private:
    void LogfImpl(const TCHAR* Fmt, ...);
    void LogfImpl(ELogVerbosity::Type Verbosity, const TCHAR* Fmt, ...);
    void CategorizedLogfImpl(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Fmt, ...);

public:
    template <typename FmtType>
    void Logf(const FmtType& Fmt)
    {
        return Log(static_cast<const TCHAR*>(Fmt));
    }

    template <typename FmtType, typename... Types>
    FORCEINLINE void Logf(const FmtType& Fmt, Types... Args)
    {
        LogfImpl(static_cast<const TCHAR*>(Fmt), Args...);
    }

    template <typename FmtType, typename... Types>
    FORCEINLINE void Logf(ELogVerbosity::Type Verbosity, const FmtType& Fmt, Types... Args)
    {
        LogfImpl(Verbosity, static_cast<const TCHAR*>(Fmt), Args...);
    }

    template <typename FmtType, typename... Types>
    FORCEINLINE void CategorizedLogf(const FName& Category, ELogVerbosity::Type Verbosity, const FmtType& Fmt,
                                     Types... Args)
    {
        CategorizedLogfImpl(Category, Verbosity, static_cast<const TCHAR*>(Fmt), Args...);
    }
};

} // namespace RC::Unreal
