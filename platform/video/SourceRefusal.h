#pragma once
// Which choices may become a source. A network camera is an rtsp, rtsps, http or https URL of
// bounded length; other schemes (udp://, file://, ftp://, javascript:) would have GStreamer
// read local files or listen on ports, so they are refused. A video file and a camera are
// looked up with stat and never opened here: opening a FIFO waits for a writer for good.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/video/SourceChoice.h"

namespace platform {

// Camera addresses are a few hundred bytes even with credentials. 2048 bytes is the length
// that URLs are commonly held to, and it keeps a pasted blob (say 100 KB) away from GStreamer
// and the servers, whose request-line buffers are often no larger than a few KB.
inline constexpr std::size_t kMaxUrlLength = 2048;

enum class FileKind { Missing, Regular, Directory, Fifo, Device, Socket, Other };

// What lies at path, symbolic links followed. Missing also when it cannot be looked up.
FileKind KindOfFile(const std::string& path);

// Why a URL is no network camera's, in words for the user; empty when it is one.
std::string UrlRefusal(std::string_view location);
// Why what lies at a video file's location is no video file; empty for a regular file and for
// a missing one, which its source reports and looks for again.
std::string FileRefusal(FileKind kind);
// Why what lies at a camera's location is no camera; empty for a device and a missing one.
std::string CameraRefusal(FileKind kind);

// Why the choice cannot become a source, or empty. `at_location` is what lies at the choice's
// location; only cameras and files look at it.
std::string SourceRefusal(const SourceChoice& choice, FileKind at_location);
// The same, with the location looked up.
std::string SourceRefusal(const SourceChoice& choice);

}  // namespace platform
