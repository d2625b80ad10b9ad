#pragma once
// The link to the sibling mod "Trellis": its shared core becomes the bridge's Core.

namespace Brio {

// Runs the whole link; no exception leaves it.
void LinkSiblingCore();

} // namespace Brio
