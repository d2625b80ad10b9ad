// The host API entry points the mod calls (UObjectGlobals, Hook::), played by the world.
#include <cstdio>
#include <cstdlib>

#include <DynamicOutput/Output.hpp>
#include <Unreal/Hooks/Hooks.hpp>
#include <Unreal/UObjectGlobals.hpp>

#include "adopt_callable.hpp"
#include "os.hpp"
#include "sim/utf16.hpp"
#include "sim/world.hpp"

namespace {
// A mod that registers or unregisters while the process exits calls into a
// host that is shutting down: refused, reported, and the exit fails.
bool refuse_during_exit(const char* operation)
{
    // Either returns false or ends the process, so the early returns in the callers are there for
    // form and are not reached.
    if (!sim::os::process_exiting())
        return false;
    std::fprintf(stderr, "ue4ss-sim: error: a mod called %s while the host was shutting down\n", operation);
    // _Exit() runs no exit handlers or static destructors and need not flush streams, so all
    // output is flushed first.
    std::fflush(nullptr);
    std::_Exit(3);
}
} // namespace

namespace RC::Unreal {

// Looks up by name alone: the class, the outer object, the flag and the searcher are ignored. A
// null name finds nothing.
UObject* UObjectGlobals::FindObject(UClass*, UObject*, const TCHAR* InName, bool, ObjectSearcher*)
{
    return InName ? sim::World::get().find_object(InName) : nullptr;
}

UObject* UObjectGlobals::FindObject(UClass*, UObject*, File::StringViewType InName, bool, ObjectSearcher*)
{
    return sim::World::get().find_object(InName);
}

namespace {
// A class name the name table does not hold names no class.
FName class_name_of(File::StringViewType name)
{
    // FNAME_Find looks the name up without adding it, so a search for an unknown class leaves the
    // name table as it was.
    return FName(name, FNAME_Find);
}
FName class_name_of(std::string_view name)
{
    // Narrow names are read as UTF-8. The converted string is a temporary that lives until the
    // inner call returns, which is as long as its view is needed.
    return class_name_of(sim::utf16_from_utf8<CharType>(name));
}
UObject* first_of(FName name)
{
    std::vector<UObject*> found;
    sim::World::get().instances_of(name, found, true);
    // The overloads of FindFirstOf all end here; an empty result becomes null, as front() on an
    // empty vector is undefined.
    return found.empty() ? nullptr : found.front();
}
} // namespace

UObject* UObjectGlobals::FindFirstOf(FName ClassName)
{
    return first_of(ClassName);
}
UObject* UObjectGlobals::FindFirstOf(const TCHAR* ClassName)
{
    return ClassName ? first_of(class_name_of(File::StringViewType(ClassName))) : nullptr;
}
UObject* UObjectGlobals::FindFirstOf(File::StringViewType ClassName)
{
    return first_of(class_name_of(ClassName));
}
UObject* UObjectGlobals::FindFirstOf(const File::StringType& ClassName)
{
    return first_of(class_name_of(File::StringViewType(ClassName)));
}
UObject* UObjectGlobals::FindFirstOf(std::string_view ClassName)
{
    return first_of(class_name_of(ClassName));
}
UObject* UObjectGlobals::FindFirstOf(const std::string& ClassName)
{
    return first_of(class_name_of(std::string_view(ClassName)));
}

void UObjectGlobals::FindAllOf(FName ClassName, std::vector<UObject*>& OutStorage)
{
    sim::World::get().instances_of(ClassName, OutStorage, false);
}
void UObjectGlobals::FindAllOf(const TCHAR* ClassName, std::vector<UObject*>& OutStorage)
{
    // A null name leaves OutStorage untouched.
    if (ClassName)
        FindAllOf(class_name_of(File::StringViewType(ClassName)), OutStorage);
}
void UObjectGlobals::FindAllOf(File::StringViewType ClassName, std::vector<UObject*>& OutStorage)
{
    FindAllOf(class_name_of(ClassName), OutStorage);
}
void UObjectGlobals::FindAllOf(const File::StringType& ClassName, std::vector<UObject*>& OutStorage)
{
    FindAllOf(class_name_of(File::StringViewType(ClassName)), OutStorage);
}
void UObjectGlobals::FindAllOf(std::string_view ClassName, std::vector<UObject*>& OutStorage)
{
    FindAllOf(class_name_of(ClassName), OutStorage);
}
void UObjectGlobals::FindAllOf(const std::string& ClassName, std::vector<UObject*>& OutStorage)
{
    FindAllOf(class_name_of(std::string_view(ClassName)), OutStorage);
}

// NOLINTBEGIN(performance-unnecessary-value-param): the callables by value, as the host declares them
std::pair<int, int> UObjectGlobals::RegisterHook(UFunction* Function, UnrealScriptFunctionCallable PreCallback,
                                                 UnrealScriptFunctionCallable PostCallback, void* CustomData)
// NOLINTEND(performance-unnecessary-value-param)
{
    // The return address must be taken in the entry point itself, where it lies in the code that
    // called it; inside a helper it would lie in this library. The guard lives until the function
    // returns, so it covers the adoption of both callbacks.
    sim::RegisteringCode registering(__builtin_return_address(0));
    if (refuse_during_exit("RegisterHook"))
        return {0, 0};
    // The pointers are to this call's own parameters and end with it. They are non-null even for
    // an empty callback.
    return sim::World::get().register_hook(Function, &PreCallback, &PostCallback, CustomData);
}

std::pair<int, int> UObjectGlobals::RegisterHook(const StringType& UFunctionName,
                                                 UnrealScriptFunctionCallable PreCallback,
                                                 UnrealScriptFunctionCallable PostCallback, void* CustomData)
{
    // Set before the call to the other overload, whose own return address lies in this library.
    // The outermost guard wins, so the callbacks are credited to the caller of this one.
    sim::RegisteringCode registering(__builtin_return_address(0));
    // The cast gives null both for a name that is not found and for an object that is no function;
    // the null is passed on to the world.
    auto* function = dynamic_cast<UFunction*>(sim::World::get().find_loaded(UFunctionName));
    return RegisterHook(function, std::move(PreCallback), std::move(PostCallback), CustomData);
}

void UObjectGlobals::UnregisterHook(UFunction* Function, std::pair<int, int> CallbackIds)
{
    if (refuse_during_exit("UnregisterHook"))
        return;
    // The ids go one at a time, as a hook's halves are removed separately. The id 0 of an absent
    // half matches nothing in HookTable::remove().
    sim::World::get().unregister_hook(Function, CallbackIds.first);
    sim::World::get().unregister_hook(Function, CallbackIds.second);
}

void UObjectGlobals::UnregisterHook(const StringType& UFunctionName, std::pair<int, int> CallbackIds)
{
    auto* function = dynamic_cast<UFunction*>(sim::World::get().find_any(UFunctionName));
    UnregisterHook(function, CallbackIds);
}

namespace Hook {

// Sets the detour's name only; IterationAccess::select() fills in the id, names and read-only flag
// for each callback.
Internal::FCallbackIterationDataCommonImpl::FCallbackIterationDataCommonImpl(StringViewType OwnerDetourName)
    : DetourName(OwnerDetourName)
{
}
void Internal::FCallbackIterationDataCommonImpl::PreventOriginalFunctionCall()
{
    // A read-only callback gets an error in the log and nothing else: the flag stays as it was,
    // and a prevention by another callback still holds.
    if (!bReadOnly) {
        bPreventOriginal = true;
        return;
    }
    Output::send<LogLevel::Error>(STR("[{}.{}.{}] a read-only callback cannot prevent the original function call\n"),
                                  OwnerModName, DetourName, CallbackName);
}
bool Internal::FCallbackIterationDataCommonImpl::OriginalFunctionCallPrevented() const
{
    return bPreventOriginal;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetCallbackName() const
{
    return CallbackName;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetOwnerModName() const
{
    return OwnerModName;
}
StringViewType Internal::FCallbackIterationDataCommonImpl::GetDetourName() const
{
    return DetourName;
}
void Internal::FCallbackIterationDataCommonImpl::RemoveSelf()
{
    // Only a request: the entry is not touched while its callback runs.
    // IterationAccess::removed_self() reads the flag afterwards.
    bRemoveSelf = true;
}
void Internal::FCallbackIterationDataCommonImpl::Log(StringViewType Message) const
{
    // The line break is added here. With both names left at their defaults and a detour named
    // Tick, the message hello gives "[UnknownMod.Tick.PreHook] hello".
    Output::send<LogLevel::Verbose>(STR("[{}.{}.{}] {}\n"), OwnerModName, DetourName, CallbackName, Message);
}
bool Internal::FCallbackIterationDataCommonImpl::IsReadOnly() const
{
    return bReadOnly;
}
GlobalCallbackId Internal::FCallbackIterationDataCommonImpl::GetCallbackId() const
{
    // The handle CallbackList::add() returned at registration, which is also the id that
    // UnregisterCallback() takes.
    return CallbackId;
}

// NOLINTBEGIN(performance-unnecessary-value-param): the callbacks by value, as the host declares them
GlobalCallbackId RegisterEngineTickPreCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    if (refuse_during_exit("RegisterEngineTickPreCallback"))
        return ERROR_ID;
    // The last argument chooses the side: false runs before the tick, true after it.
    return sim::World::get().register_tick(Callback, std::move(Options), false);
}

GlobalCallbackId RegisterEngineTickPostCallback(EngineTickCallbackWithData Callback, FCallbackOptions Options)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    if (refuse_during_exit("RegisterEngineTickPostCallback"))
        return ERROR_ID;
    return sim::World::get().register_tick(Callback, std::move(Options), true);
}
// NOLINTEND(performance-unnecessary-value-param)

namespace {
EngineTickCallbackWithData WithData(EngineTickCallback Callback)
{
    // Adapts a callback without iteration data by dropping the data and the final flag. The
    // wrapper is a lambda, so adopt_callable() finds no plain function in it and keeps it as the
    // registering code's, even when it wraps one.
    return [Callback = std::move(Callback)](TCallbackIterationData<void>&, UEngine* Engine, float Delta, bool) {
        Callback(Engine, Delta);
    };
}
} // namespace

void RegisterEngineTickPreCallback(EngineTickCallback Callback)
{
    // Needed here although the overload below sets one too: that one would note an address in this
    // library.
    sim::RegisteringCode registering(__builtin_return_address(0));
    // The id is dropped, so the caller has nothing to unregister with, and this form of callback
    // gets no iteration data to call RemoveSelf() on.
    RegisterEngineTickPreCallback(WithData(std::move(Callback)), FCallbackOptions{});
}

void RegisterEngineTickPostCallback(EngineTickCallback Callback)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    RegisterEngineTickPostCallback(WithData(std::move(Callback)), FCallbackOptions{});
}

// NOLINTBEGIN(performance-unnecessary-value-param): the callables and options by value, as the host declares them
GlobalCallbackId RegisterProcessEventPreCallback(ProcessEventCallbackWithData Callback, FCallbackOptions Options)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    if (refuse_during_exit("RegisterProcessEventPreCallback"))
        return ERROR_ID;
    return sim::World::get().register_process_event(Callback, std::move(Options), false);
}

GlobalCallbackId RegisterProcessEventPostCallback(ProcessEventCallbackWithData Callback, FCallbackOptions Options)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    if (refuse_during_exit("RegisterProcessEventPostCallback"))
        return ERROR_ID;
    return sim::World::get().register_process_event(Callback, std::move(Options), true);
}
// NOLINTEND(performance-unnecessary-value-param)

namespace {
// A plain function is rebuilt here (sim::adopt_callable): the wrapper then
// holds no callable of the mod's library, which may be unloaded first.
ProcessEventCallbackWithData ProcessEventWithData(const ProcessEventCallback& Callback)
{
    // An empty callback stays empty, so that CallbackList::add() turns it down with ERROR_ID.
    // Wrapped in a lambda it would look callable and fail only when called.
    if (!Callback)
        return {};
    sim::Callable<void(UObject*, UFunction*, void*)> adopted;
    sim::adopt_callable(Callback, adopted);
    // Only the call is taken from the adopted callable. Its code address is not lost to the
    // refusal reports: the wrapper is adopted in turn at registration and gets the address noted
    // by RegisteringCode.
    return [call = std::move(adopted.call)](TCallbackIterationData<void>&, UObject* Context, UFunction* Function,
                                            void* Parms) { call(Context, Function, Parms); };
}
} // namespace

// NOLINTBEGIN(performance-unnecessary-value-param): the callbacks by value, as the host declares them
void RegisterProcessEventPreCallback(ProcessEventCallback Callback)
{
    // Noted before the wrapper is built, since adopt_callable() reads it both there and in the
    // registration that follows.
    sim::RegisteringCode registering(__builtin_return_address(0));
    RegisterProcessEventPreCallback(ProcessEventWithData(Callback), FCallbackOptions{});
}

void RegisterProcessEventPostCallback(ProcessEventCallback Callback)
{
    sim::RegisteringCode registering(__builtin_return_address(0));
    RegisterProcessEventPostCallback(ProcessEventWithData(Callback), FCallbackOptions{});
}
// NOLINTEND(performance-unnecessary-value-param)

bool UnregisterCallback(GlobalCallbackId Id)
{
    if (refuse_during_exit("UnregisterCallback"))
        return false;
    auto& world = sim::World::get();
    // Must come before the removal: once refused, the callback stays registered and the caller
    // gets false.
    if (world.is_running_callback(Id)) {
        // The real host waits for ever here.
        world.report_violation("a callback called Hook::UnregisterCallback with its own id (the real host "
                               "deadlocks there); refused: a callback removes itself with RemoveSelf()");
        return false;
    }
    return world.unregister_callback(Id);
}

} // namespace Hook
} // namespace RC::Unreal
