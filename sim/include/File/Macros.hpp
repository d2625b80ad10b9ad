#pragma once
#include <String/StringType.hpp>

namespace RC::File {
using CharType = RC::CharType;
using StringType = RC::StringType;
using StringViewType = RC::StringViewType;
} // namespace RC::File
