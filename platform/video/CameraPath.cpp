/*
 * Compares fully resolved paths to find a link that ends at the same node as the device, and hands
 * back the given text when nothing matches.
 */
#include "platform/video/CameraPath.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace platform {

std::string StableCameraPath(const std::string& device, const std::string& by_id_dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target = fs::canonical(device, ec);
    if (ec) return device;
    std::vector<fs::path> links;
    // A missing or unreadable directory sets ec and ends the loop instead of throwing.
    for (fs::directory_iterator it(by_id_dir, ec), end; !ec && it != end; it.increment(ec)) {
        links.push_back(it->path());
    }
    // A camera with several nodes has a link per node; sorting keeps the answer stable.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
        if (link == fs::path(device)) return device;
        // Its own error code, so one dangling link is passed over and the search goes on.
        std::error_code link_ec;
        const fs::path resolved = fs::canonical(link, link_ec);
        if (!link_ec && resolved == target) return link.string();
    }
    return device;
}

}  // namespace platform
