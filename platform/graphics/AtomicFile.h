#pragma once
// Replacing a file so that readers see either the old content or the new, never a part.

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

// Writes the bytes to a new file beside file_name and renames it over file_name. On any failure
// returns why (errno's code: a read-only folder, a full disk), removes the new file and leaves
// file_name as it was; a program that dies part way leaves at worst a stray temporary file,
// never a damaged file_name. Returns no error on success.
//
// Nothing is flushed to the disk: a snapshot is made anew every second, and two flushes a
// second wear out SD cards and stall the caller on a busy disk. After a power cut the file
// may hold an older snapshot, or be empty, which the next snapshot mends.
std::error_code ReplaceFileAtomically(const std::string& file_name, const std::uint8_t* data, std::size_t size);

}  // namespace platform
