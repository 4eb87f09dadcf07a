#pragma once
// Entry points of the per-instruction-set files of the preview's sampling. Kept free of library
// headers: those files are compiled for instruction sets that not every processor has, and an
// inline function emitted there could otherwise be picked by the linker for the whole program.
//
// A picture made three quarters as wide (source width * 3 == width * 4): column x is source
// pixel 4x / 3, so every 4 source pixels give 3 columns. The columns come in quads of four;
// quad q's pixels start at source byte 16q - q % 3 and lie within the 13 bytes from there, so
// one 16-byte load and a byte shuffle make a quad whatever the bytes are. Every quad's last
// load ends before byte 4 * width, the end of the row's pixels.

#include <cstddef>
#include <cstdint>

namespace activity::sampling {

struct ThreeQuarters {
    const std::uint8_t* top;  // the source's row 0
    std::ptrdiff_t row_step;  // from a source row to the one below it: negative for bottom-up
    int source_height;
    std::uint32_t* out;
    std::size_t stride;  // words from an output row to the next
    std::size_t width;
    int height;
};

// Output row y from source row y * source_height / height, column x 0xffBBBBBB with B the
// first byte of its source pixel.
void ThreeQuartersSsse3(const ThreeQuarters& picture);
void ThreeQuartersAvx2(const ThreeQuarters& picture);

}  // namespace activity::sampling
