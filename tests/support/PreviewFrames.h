#pragma once
// Frames for the preview tests on real display servers: numbered pictures told apart by their
// colour, and pictures in memory files of their own (memfd), as a pipeline's frames are; and
// what those tests count of the window and of the server.

#include <QColor>
#include <QEvent>
#include <QObject>
#include <cstddef>
#include <string>
#include <sys/types.h>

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

// How many memory files named `name` the process has mapped, as its own memory map says.
int MappedMemoryFiles(pid_t process, const std::string& name);

// Counts the paint events the watched widget gets.
class PaintCount final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace testing_support
