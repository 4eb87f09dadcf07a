#pragma once
// Entry points of the per-instruction-set kernel files. Kept free of library headers: the
// vector files are compiled for instruction sets that not every processor has, and an inline
// function emitted there could otherwise be picked by the linker for the whole program.

#include <cstddef>
#include <cstdint>

namespace changecam::kernels {

void GrayRowScalar(std::uint8_t* row, std::size_t pixels);
std::size_t MaskRowScalar(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold);

void GrayRowSse2(std::uint8_t* row, std::size_t pixels);
std::size_t MaskRowSse2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold);

void GrayRowAvx2(std::uint8_t* row, std::size_t pixels);
std::size_t MaskRowAvx2(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold);

void GrayRowAvx512(std::uint8_t* row, std::size_t pixels);
std::size_t MaskRowAvx512(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                        std::uint8_t threshold);

// The same masks without the count of white pixels, which they answer as 0: the yardstick
// against which the benchmarks weigh what the count costs.
std::size_t MaskRowSse2Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                 std::uint8_t threshold);
std::size_t MaskRowAvx2Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                 std::uint8_t threshold);
std::size_t MaskRowAvx512Uncounted(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels,
                                   std::uint8_t threshold);

}  // namespace changecam::kernels
