/*
 * Interns name texts: a new text gets the next free index in one shared table, and an FName stores
 * that index. The constructors go through IndexOf(), which searches the table and may extend it,
 * and ToString() turns the index back into text. Entries are not removed, so an index keeps its
 * meaning as long as the program runs.
 */
#include <map>
#include <vector>

#include <Unreal/FString.hpp>
#include <Unreal/NameTypes.hpp>

namespace RC::Unreal {
namespace {
struct NameTable {
    std::vector<StringType> texts{STR("None")};
    std::map<StringType, uint32, std::less<>> index{{STR("None"), 0}};
};
NameTable& names()
{
    // Built on first use, so names made during static initialisation, such as those of the field
    // classes in objects.cpp, find it ready.
    static NameTable table;
    return table;
}

// The text's index; with FNAME_Find an unknown text is None (index 0).
uint32 IndexOf(StringViewType text, EFindName find)
{
    auto& table = names();
    auto it = table.index.find(text);
    if (it != table.index.end())
        return it->second;
    if (find == FNAME_Find)
        return 0;
    StringType key(text);
    auto index = static_cast<uint32>(table.texts.size());
    table.index.emplace(key, index);
    table.texts.push_back(std::move(key));
    return index;
}

StringViewType UpToNul(const CharType* text)
{
    return text ? StringViewType(text) : StringViewType();
}
} // namespace

FName::FName(const CharType* StrName, EFindName FindType, void*) : ComparisonIndex(IndexOf(UpToNul(StrName), FindType))
{
}

// The view need not end in a NUL, so it is copied into a string first; text after an embedded NUL
// is dropped.
FName::FName(StringViewType StrName, EFindName FindType, void*)
    : ComparisonIndex(IndexOf(UpToNul(StringType(StrName).c_str()), FindType))
{
}

// None takes no number: when the text resolves to index 0, InNumber is discarded.
FName::FName(StringViewType StrName, uint32 InNumber, EFindName FindType, void*)
    : ComparisonIndex(IndexOf(UpToNul(StringType(StrName).c_str()), FindType)), Number(ComparisonIndex ? InNumber : 0)
{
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
    return ComparisonIndex < table.texts.size() ? table.texts[ComparisonIndex] : StringType(STR("None"));
}

FString FName::ToFString() const
{
    return FString(ToString());
}

} // namespace RC::Unreal
