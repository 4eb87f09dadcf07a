/*
 * Builds test pictures whose colours and memory layout are known, and checks what became of them.
 * A numbered picture can be copied into a mapped memory file, and the frame that comes back
 * borrows those pixels and keeps the file alive. Pixel colours and a process's memory map can then
 * be read back for comparison.
 */
#include "tests/support/PreviewFrames.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "tests/support/MemorySources.h"

namespace testing_support {

using platform::Frame;
using platform::MappableMemory;

namespace {
// A memory file mapped, as a pipeline's frame buffer is.
struct MemoryFile {
    MappableMemory memory;
    // MAP_FAILED and not null marks "not mapped", as that is what a failed mmap returns; the
    // destructor thus also cleans up a half-made file.
    void* mapped = MAP_FAILED;
    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile() {
        if (mapped != MAP_FAILED) munmap(mapped, memory.bytes);
        if (memory.fd >= 0) close(memory.fd);
    }
};

}  // namespace

// Blue is 30, 100 or 170 for n = 0, 1 or 2, then repeats: frame 3 looks like frame 0.
Frame NumberedFrame(int n) {
    Frame frame = StillPicture(0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) frame.MutableAt(x, y)[0] = static_cast<std::uint8_t>(30 + 70 * (n % 3));
    }
    return frame;
}

// `stride` must be at least four times the picture's width. For a 320 x 240 picture the defaults
// give 4224 + 1320 * 240 = 321024 bytes. On failure the test is marked failed and the plain
// picture comes back.
Frame InAFile(const Frame& picture, const char* name, std::size_t offset, std::size_t stride) {
    auto file = std::make_shared<MemoryFile>();
    const std::size_t bytes = offset + stride * static_cast<std::size_t>(picture.height);
    file->memory.fd = memfd_create(name, MFD_CLOEXEC);
    struct stat st {};
    if (file->memory.fd < 0 || ftruncate(file->memory.fd, static_cast<off_t>(bytes)) != 0 || fstat(file->memory.fd, &st) != 0) {
        ADD_FAILURE() << "no memory file";
        return picture;
    }
    file->memory.bytes = bytes;
    file->memory.id = st.st_ino;
    file->mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file->memory.fd, 0);
    if (file->mapped == MAP_FAILED) {
        ADD_FAILURE() << "memory file not mapped";
        return picture;
    }
    auto* pixels = static_cast<std::uint8_t*>(file->mapped) + offset;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(pixels + stride * static_cast<std::size_t>(y), picture.Row(y), static_cast<std::size_t>(picture.width) * 4);
    }
    Frame frame;
    frame.width = picture.width;
    frame.height = picture.height;
    frame.stride = stride;
    frame.borrowed = pixels;
    frame.mappable = &file->memory;
    frame.mappable_offset = offset;
    // Holds the file for as long as a copy of the frame exists; `borrowed` and `mappable` both
    // point into what it owns.
    frame.keeper = file;
    return frame;
}

QRgb ColourOf(const Frame& frame, int x, int y) {
    const std::uint8_t* p = frame.At(x, y);
    return qRgb(p[2], p[1], p[0]);
}

int MappedMemoryFiles(pid_t process, const std::string& name) {
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    int mapped = 0;
    for (std::string line; std::getline(maps, line);) {
        // The kernel writes " (deleted)" after the name, so the closing space keeps a longer name
        // with the same beginning from matching.
        if (line.find("/memfd:" + name + " ") != std::string::npos) ++mapped;
    }
    return mapped;
}

}  // namespace testing_support
