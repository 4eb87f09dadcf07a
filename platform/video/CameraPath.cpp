#include "platform/video/CameraPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The link in dir that resolves to target, if any; `device` itself when it is one of them.
std::string LinkIn(const fs::path& dir, const fs::path& device, const fs::path& target) {
    std::error_code ec;
    std::vector<fs::path> links;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) links.push_back(it->path());
    // A camera with several nodes has a link per node; sorting keeps the answer stable.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
        if (link == device) return device.string();
        std::error_code link_ec;
        const fs::path resolved = fs::canonical(link, link_ec);
        if (!link_ec && resolved == target) return link.string();
    }
    return {};
}

}  // namespace

std::string StableCameraPath(const std::string& device, const std::vector<std::string>& link_dirs) {
    std::error_code ec;
    const fs::path target = fs::canonical(device, ec);
    if (ec) return device;
    for (const std::string& dir : link_dirs) {
        std::string link = LinkIn(dir, device, target);
        if (!link.empty()) return link;
    }
    return device;
}

}  // namespace platform
