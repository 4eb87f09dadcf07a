#pragma once
// Frames for the preview tests on real display servers: numbered pictures told apart by their
// colour, and pictures in memory files of their own (memfd), as a pipeline's frames are.

#include <QColor>
#include <cstddef>

#include "platform/video/Frame.h"

namespace testing_support {

// A gradient as StillPicture's, its blue byte telling frame n from the others.
platform::Frame NumberedFrame(int n);
// The picture in a memory file of its own, as a pipeline's frames are: `offset` bytes in, rows
// `stride` bytes apart (more than the picture's), so that a put that reads it from elsewhere
// shows other colours. The file is named `name` in the maps of whoever maps it.
platform::Frame InAFile(const platform::Frame& picture, const char* name = "preview-test", std::size_t offset = 4096 + 128,
                        std::size_t stride = 330 * 4);
QRgb ColourOf(const platform::Frame& frame, int x, int y);

}  // namespace testing_support
