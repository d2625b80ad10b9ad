#include "sim/world.hpp"

#include <stdexcept>

namespace sim {

World& World::get()
{
    static World world;
    return world;
}

World::World() = default;
World::~World() = default;

void World::reset()
{
    m_hooks.clear();
    m_ticks.clear();
    m_keys.clear();
    m_lookups.clear();
    m_function_lookups.clear();
    m_gate.clear_violations();
    m_objects.reset();
}

UFunction* World::add_function(UClass* owner, StringViewType name, const std::vector<PropertySpec>& params,
                               FunctionBody body)
{
    UFunction* function = m_objects.add_function(owner, name, params);
    if (body)
        m_hooks.set_body(function, std::move(body));
    return function;
}

void World::call(UFunction* function, UObject* self, ParamBlock& params)
{
    if (&params.function() != function)
        throw std::invalid_argument("parameter block of another function");
    m_hooks.call(function, self, params, m_gate);
}

UObject* World::find_object(StringViewType path)
{
    m_lookups.emplace_back(path);
    return m_objects.find_loaded(path);
}

UFunction* World::find_function(const UObject* object, StringViewType short_name, bool in_chain)
{
    if (!object)
        return nullptr;
    m_function_lookups.push_back({object, StringType(short_name)});
    return m_objects.find_function(object, short_name, in_chain);
}

std::pair<std::int32_t, std::int32_t> World::register_hook(UFunction* function,
                                                           const RC::Unreal::UnrealScriptFunctionCallable* pre,
                                                           const RC::Unreal::UnrealScriptFunctionCallable* post,
                                                           void* custom)
{
    if (!function || !m_objects.contains(function->GetPathName()))
        return {0, 0};
    return m_hooks.add(function, pre, post, custom);
}

} // namespace sim
