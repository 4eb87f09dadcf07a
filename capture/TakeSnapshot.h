#pragma once
#include "capture/Channel.h"

namespace capture {

// Grabs a frame of the channel's live capture window into its snapshot file, then loads that
// file into `bitmap` in the file's own format. Without a live window nothing is sent and the
// file already on disk is loaded. Loading errors pass out; a failed load keeps the bitmap.
// Returns whether the file was written afresh: false when it was loaded as it stood, from an
// earlier snapshot (no live window, a lost camera, a read-only folder, a full disk).
bool TakeSnapshot(const Channel& channel, platform::TBitmap& bitmap, platform::WindowRegistry& windows);

}  // namespace capture
