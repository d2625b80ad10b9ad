#include <cstdint>
#include <limits>
#include <string>
#include <map>
#include <vector>

#include <Unreal/FString.hpp>
#include <Unreal/NameTypes.hpp>

#include "sim/name_order.hpp"

namespace RC::Unreal {
namespace {
// One entry per text, whatever its case; the spelling first added is the one shown.
struct NameTable {
    std::vector<StringType> texts{STR("None")};
    std::map<StringType, uint32, sim::NameLess> index{{STR("None"), 0}};
};
NameTable& names()
{
    // Built on first use, so names made during static initialisation, such as those of the field
    // classes in objects.cpp, find it ready.
    static NameTable table;
    return table;
}

// The text's index, added unless FNAME_Find asks only to look it up; false
// for an unknown text then. FNAME_Replace_Not_Safe_For_Threading gives a
// known text the spelling asked for.
bool IndexOf(StringViewType text, EFindName find, uint32& out)
{
    auto& table = names();
    auto it = table.index.find(text);
    if (it != table.index.end()) {
        out = it->second;
        if (find == FNAME_Replace_Not_Safe_For_Threading && out != 0)
            table.texts[out] = StringType(text);
        return true;
    }
    if (find == FNAME_Find)
        return false;
    StringType key(text);
    out = static_cast<uint32>(table.texts.size());
    table.index.emplace(key, out);
    table.texts.push_back(std::move(key));
    return true;
}

// A trailing "_<digits>" is the instance number, kept as its value plus one
// (0: no number). Not split: more than ten digits, a value of 2^31 - 1 or
// more, or a leading zero on more than one digit ("Probe_07"); "Probe_0" is
// split. Returns the number and shortens the text to what precedes the "_".
uint32 SplitNumber(StringViewType& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && text[text.size() - 1 - digits] >= CharType('0') &&
           text[text.size() - 1 - digits] <= CharType('9'))
        ++digits;
    if (digits == 0 || digits > 10 || digits >= text.size() || text[text.size() - 1 - digits] != CharType('_'))
        return 0;
    const std::size_t first = text.size() - digits;
    if (digits > 1 && text[first] == CharType('0'))
        return 0;
    std::int64_t value = 0;
    for (std::size_t i = first; i < text.size(); ++i)
        value = value * 10 + (text[i] - CharType('0'));
    if (value >= std::numeric_limits<std::int32_t>::max())
        return 0;
    text = text.substr(0, first - 1);
    return static_cast<uint32>(value + 1);
}

StringViewType UpToNul(const CharType* text)
{
    return text ? StringViewType(text) : StringViewType();
}

struct Parsed {
    uint32 index = 0;
    uint32 number = 0;
};

// The text up to its first NUL, as the engine reads a terminated string. An
// empty text is None, whatever number it carried, and so is an unknown one
// with FNAME_Find.
Parsed Parse(StringViewType text, EFindName find)
{
    text = text.substr(0, text.find(CharType(0)));
    Parsed parsed;
    const uint32 number = SplitNumber(text);
    if (!text.empty() && IndexOf(text, find, parsed.index))
        parsed.number = number;
    return parsed;
}
} // namespace

FName::FName(const CharType* StrName, EFindName FindType, void*)
{
    const Parsed parsed = Parse(UpToNul(StrName), FindType);
    ComparisonIndex = parsed.index;
    Number = parsed.number;
}

FName::FName(StringViewType StrName, EFindName FindType, void*)
{
    const Parsed parsed = Parse(StrName, FindType);
    ComparisonIndex = parsed.index;
    Number = parsed.number;
}

// The number given replaces the one the text carries.
FName::FName(StringViewType StrName, uint32 InNumber, EFindName FindType, void*)
{
    ComparisonIndex = Parse(StrName, FindType).index;
    Number = InNumber;
}

bool FName::operator==(const CharType* Other)
{
    return ToString() == UpToNul(Other);
}

StringType FName::ToString()
{
    return static_cast<const FName*>(this)->ToString();
}

const StringType FName::ToString() const
{
    const auto& table = names();
    StringType text = ComparisonIndex < table.texts.size() ? table.texts[ComparisonIndex] : StringType(STR("None"));
    if (Number != 0) {
        const std::string digits = std::to_string(Number - 1);
        text += CharType('_');
        text.append(digits.begin(), digits.end());
    }
    return text;
}

FString FName::ToFString() const
{
    return FString(ToString());
}

} // namespace RC::Unreal
