#pragma once
// The link to the sibling mod "Trellis": its shared core becomes the bridge's Core.

class Brio_Core;

namespace Brio {

// Runs the whole link; on success the sibling's shared core is stored in
// `core` (the bridge's Core), otherwise null: a core linked before may be in a
// library that has gone. A path that cannot be converted ends it with
// its own line; what the log output, the allocator or the sibling raise
// leaves it, for the notification that runs it to contain.
void LinkSiblingCore(Brio_Core*& core);

} // namespace Brio
