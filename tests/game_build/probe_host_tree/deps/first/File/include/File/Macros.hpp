#pragma once
// The file-side names of the text types, in a host tree for the real-host check's probe.
#include <String/StringType.hpp>

namespace RC::File {
using StringType = RC::StringType;
using StringViewType = RC::StringViewType;
} // namespace RC::File
