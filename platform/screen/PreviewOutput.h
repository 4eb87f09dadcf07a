#pragma once
// Where a preview's pixels go on the screen: straight into its window (X11PreviewOutput), or a
// fake in tests. Not shared between threads: each thread that puts has an output of its own.

#include <QImage>
#include <QRect>
#include <memory>

#include "platform/video/Frame.h"

namespace platform {

class PreviewOutput {
public:
    virtual ~PreviewOutput() = default;
    // Puts `area` of the image (RGB32, one image pixel a window pixel, origin at the window's)
    // into the window. The part of `area` outside the image is left as it is.
    virtual void Show(const QImage& image, const QRect& area) = 0;
    // As Show, but the request may wait to go out with the other previews of the tick.
    virtual void Queue(const QImage& image, const QRect& area) = 0;
    // As Show for the frame seen as an image, if the screen can read the frame where it lies;
    // false, and nothing put, when it cannot.
    virtual bool ShowInPlace(const std::shared_ptr<const Frame>& frame, const QRect& area) = 0;
    // Lets go of every frame held for the screen and every memory file the screen maps: the
    // frames may go back to their pipeline, and the files out of memory.
    virtual void LetGoOfFrames() = 0;
};

}  // namespace platform
