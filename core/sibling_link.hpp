#pragma once
// The link to the sibling mod "Trellis": its shared core becomes the bridge's Core.
#include "mod/host.hpp"

namespace Brio {

// <folder> joined with <relative> as a Windows path join, then every forward
// slash turned into a backslash.
RC::StringType JoinModulePath(const RC::StringType& folder, const RC::StringType& relative);

// Runs the whole link; no exception leaves it.
void LinkSiblingCore();

} // namespace Brio
