#pragma once
// Replacing a file so that readers see either the old content or the new, never a part.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Writes the bytes to a new file beside file_name, flushes it to disk and renames it over
// file_name. On any failure returns false, removes the new file and leaves file_name as it
// was; a crash part way leaves at worst a stray temporary file, never a damaged file_name.
bool ReplaceFileAtomically(const std::string& file_name, const std::uint8_t* data, std::size_t size);

}  // namespace platform
