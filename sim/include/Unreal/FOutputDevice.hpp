#pragma once
// The engine's output device, which the engine hands to console commands.
// Declared only: the stand-in has no engine devices, so each call says it is
// not modelled. The virtuals keep the engine's table size; only the first
// three have their real signatures.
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
    virtual void Virtual_4();
    virtual void Virtual_5();
    virtual void Virtual_6();
    virtual void Virtual_7();
    virtual void Virtual_8();
    virtual void Virtual_9();
    virtual void Virtual_10();
    virtual void Virtual_11();
    virtual void Virtual_12();
    virtual void Virtual_13();
    virtual void Virtual_14();
    virtual void Virtual_15();
    virtual void Virtual_16();
    virtual void Virtual_17();
    virtual void Virtual_18();
    virtual void Virtual_19();
    virtual void Virtual_20();
    virtual void Virtual_21();
    virtual void Virtual_22();
    virtual void Virtual_23();
    virtual void Virtual_24();
    virtual void Virtual_25();
    virtual void Virtual_26();
    virtual void Virtual_27();
    virtual void Virtual_28();
    virtual void Virtual_29();
    virtual void Virtual_30();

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
