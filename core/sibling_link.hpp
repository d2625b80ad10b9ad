#pragma once
// The link to the sibling mod "Trellis": its shared core becomes the bridge's Core.

class Brio_Core;

namespace Brio {

// Runs the whole link; on success the sibling's shared core is stored in
// `core` (the bridge's Core). No exception leaves it.
void LinkSiblingCore(Brio_Core*& core);

} // namespace Brio
