/*
 * Decides from a source choice alone, plus one stat for cameras and files, whether it may be
 * opened, and returns the text to show when it may not. An empty string means yes throughout. The
 * one-argument SourceRefusal looks the location up and passes the result to the other, which picks
 * the rule for the kind of source.
 */
#include "platform/video/SourceRefusal.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/video/RedactUrl.h"
#include "platform/video/RefusalTexts.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 4> kCameraSchemes = {"rtsp", "rtsps", "http", "https"};

// The four-iterator equal also compares lengths, so "RTSP" matches "rtsp" but not "rtsps". The
// casts matter because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Bytes from 0x80 up are not counted, so UTF-8 text passes.
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

}  // namespace

FileKind KindOfFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return FileKind::Missing;
    if (S_ISREG(info.st_mode)) return FileKind::Regular;
    if (S_ISDIR(info.st_mode)) return FileKind::Directory;
    if (S_ISFIFO(info.st_mode)) return FileKind::Fifo;
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return FileKind::Device;
    if (S_ISSOCK(info.st_mode)) return FileKind::Socket;
    return FileKind::Other;
}

std::string UrlRefusal(std::string_view location) {
    if (location.empty()) return kNoUrl;
    // 2048 bytes pass and 2049 are refused, before any work is done on the text.
    if (location.size() > kMaxUrlLength) {
        return FillIn(kUrlTooLong, {std::to_string(location.size()), std::to_string(kMaxUrlLength)});
    }
    if (std::any_of(location.begin(), location.end(), IsControl)) {
        return kUrlControl;
    }
    const std::string url = SplitUrlCredentials(std::string(location)).url;
    const std::size_t scheme_end = url.find("://");
    const bool known =
        scheme_end != std::string::npos &&
        std::any_of(kCameraSchemes.begin(), kCameraSchemes.end(),
                    [&](std::string_view scheme) { return SameLetters(url.substr(0, scheme_end), scheme); });
    if (!known) return kUrlScheme;
    const std::string_view rest = std::string_view(url).substr(scheme_end + 3);
    if (rest.substr(0, rest.find_first_of("/?#")).empty()) return kUrlNoCamera;
    return {};
}

std::string FileRefusal(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
        case FileKind::Regular: return {};
        case FileKind::Directory: return kIsFolder;
        case FileKind::Fifo: return kIsFifo;
        case FileKind::Device: return kIsDevice;
        case FileKind::Socket: return kIsSocket;
        case FileKind::Other: break;
    }
    return kNotVideoFile;
}

// A regular file or folder is refused, but a missing path passes, so a camera that is unplugged
// can still be chosen.
std::string CameraRefusal(FileKind kind) {
    return kind == FileKind::Missing || kind == FileKind::Device ? std::string() : std::string(kNotCamera);
}

std::string SourceRefusal(const SourceChoice& choice, FileKind at_location) {
    switch (choice.kind) {
        case SourceChoice::Kind::TestScene: return {};
        case SourceChoice::Kind::Camera: return CameraRefusal(at_location);
        case SourceChoice::Kind::Url: return UrlRefusal(choice.location);
        case SourceChoice::Kind::File:
            // Must come before FileRefusal: an empty path looks up as Missing, which FileRefusal
            // lets through.
            if (choice.location.empty()) return kNoFile;
            return FileRefusal(at_location);
    }
    return {};
}

std::string SourceRefusal(const SourceChoice& choice) {
    const bool looks_at_location =
        choice.kind == SourceChoice::Kind::Camera || choice.kind == SourceChoice::Kind::File;
    // For the other kinds Missing only fills the argument; their rules do not read it, and no stat
    // is made on a URL.
    return SourceRefusal(choice, looks_at_location ? KindOfFile(choice.location) : FileKind::Missing);
}

}  // namespace platform
