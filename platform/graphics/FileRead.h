#pragma once
// Reading a whole file into memory with one read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::detail {

struct TFileBytes {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// Throws EFOpenError when the file cannot be opened (a folder included) and EInvalidGraphic
// when it is larger than max_size or cannot be read to its end.
TFileBytes ReadWholeFile(const std::string& file_name, std::uint64_t max_size);

}  // namespace platform::detail
