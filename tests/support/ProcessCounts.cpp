/*
 * Takes one reading of the process's descriptors, memory files, threads and resident memory by
 * walking /proc/self.
 */
#include "tests/support/ProcessCounts.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace testing_support {
namespace {

namespace fs = std::filesystem;

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        // Skips the rest of the line, so that the next word read is a key again.
        status.ignore(4096, '\n');
    }
    // No such line was found, which -1 tells apart from a real size.
    return -1;
}

}  // namespace

ProcessCounts ReadProcessCounts() {
    ProcessCounts counts;
    std::error_code error;
    // The descriptor that lists this directory is counted too, in each reading alike, so
    // differences between readings are unaffected.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error)) {
        ++counts.descriptors;
        const fs::path target = fs::read_symlink(entry.path(), error);
        // Links of memory files begin with "/memfd:"; a link that cannot be read still counts as a
        // descriptor.
        if (!error && target.string().rfind("/memfd:", 0) == 0) ++counts.memfds;
    }
    for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task", error)) {
        ++counts.threads;
    }
    counts.resident_kib = ResidentKiB();
    return counts;
}

}  // namespace testing_support
