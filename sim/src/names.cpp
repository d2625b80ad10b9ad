#include <map>
#include <vector>

#include "ue4ss/unreal.hpp"

namespace RC::Unreal {
namespace {
struct NameTable {
    std::vector<StringType> texts{STR("None")};
    std::map<StringType, uint32> index{{STR("None"), 0}};
};
NameTable& names()
{
    static NameTable table;
    return table;
}
} // namespace

FName::FName(StringViewType text)
{
    auto& table = names();
    StringType key(text);
    auto it = table.index.find(key);
    if (it == table.index.end()) {
        it = table.index.emplace(key, static_cast<uint32>(table.texts.size())).first;
        table.texts.push_back(key);
    }
    ComparisonIndex = it->second;
}

StringType FName::ToString() const
{
    const auto& table = names();
    return ComparisonIndex < table.texts.size() ? table.texts[ComparisonIndex] : StringType(STR("None"));
}

} // namespace RC::Unreal
