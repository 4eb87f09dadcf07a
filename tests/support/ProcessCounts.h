#pragma once
// What this process holds of the kernel's, read from /proc/self: a leak of sockets, pipes,
// memory files or threads shows as growth between two readings.

namespace testing_support {

struct ProcessCounts {
    int descriptors = 0;
    int memfds = 0;  // descriptors on memory files (memfd_create)
    int threads = 0;
    long resident_kib = 0;
};

ProcessCounts ReadProcessCounts();

}  // namespace testing_support
