// The probe of scripts/check-real-host.sh --probe: a source with two faults
// of a mod's own kind, which the check must class as the mod's against a tree
// of the reference revision. It includes only <String/StringType.hpp>, which
// the host's tree holds whole (no private submodule behind it), so nothing
// else can be to blame:
//   1. RC::File::StringViewType is used without <File/Macros.hpp>, the header
//      that declares it ("mod: no include");
//   2. RC::ToCharTypePtr is called with two arguments; it takes one pointer
//      ("mod: other form").
// Never built: the mod's build and the stand-in's checks leave scripts/ out.
#include <String/StringType.hpp>

namespace probe {

auto Length(RC::File::StringViewType text) -> std::size_t
{
    return text.size();
}

auto Units(const char16_t* text) -> const RC::CharType*
{
    return RC::ToCharTypePtr(text, 2);
}

} // namespace probe
