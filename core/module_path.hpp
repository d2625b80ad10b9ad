#pragma once
// The sibling's module path, written the Windows way.
#include "host/host.hpp"

namespace Brio {

// <folder> joined with <relative> as a Windows path join (one backslash
// between them unless the folder is empty, already ends in a separator or is
// a drive letter and its colon alone), then every forward slash turned into
// a backslash.
RC::StringType JoinModulePath(RC::StringViewType folder, RC::StringViewType relative);

} // namespace Brio
