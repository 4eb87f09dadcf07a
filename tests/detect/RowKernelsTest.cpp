// Every vector kernel set against the plain loop, exhaustively where the input space allows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "detect/FrameGeometry.h"
#include "detect/RowKernels.h"

namespace changecam {
namespace {

// Heap rows of exactly the bytes a kernel may touch, so the sanitizer sees any byte beyond.
std::unique_ptr<std::uint8_t[]> Row(const std::vector<std::uint8_t>& bytes) {
    std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[bytes.size()]);
    if (!bytes.empty()) {
        std::memcpy(row.get(), bytes.data(), bytes.size());
    }
    return row;
}

// The operations as the change detection defines them, one pixel at a time.
void ReferenceGray(std::uint8_t* row, std::size_t pixels) {
    for (std::size_t o = 0; o < 3 * pixels; o += 3) {
        const int sum = row[o] + row[o + 1] + row[o + 2];
        row[o] = row[o + 1] = row[o + 2] = static_cast<std::uint8_t>(sum / 3);
    }
}

// Returns the pixels that turned white.
std::size_t ReferenceMask(const std::uint8_t* background, std::uint8_t* frame, std::size_t pixels, int threshold) {
    std::size_t white = 0;
    for (std::size_t o = 0; o < 3 * pixels; o += 3) {
        const int gray = (frame[o] + frame[o + 1] + frame[o + 2]) / 3;
        const int difference = std::abs(background[o] - gray);
        frame[o] = frame[o + 1] = frame[o + 2] = threshold < difference ? 255 : 0;
        white += threshold < difference ? 1 : 0;
    }
    return white;
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(byte(random));
    }
    return bytes;
}

// One kernel set a test. A set this processor cannot run is reported as skipped, so that a
// test log shows which instruction sets were checked.
class RowKernelsOf : public ::testing::TestWithParam<KernelSet> {
protected:
    void SetUp() override {
        if (!KernelSetSupported(GetParam())) {
            GTEST_SKIP() << "the " << KernelSetName(GetParam())
                         << " kernels are not checked: this processor cannot run them";
        }
        kernels_ = KernelsFor(GetParam());
    }
    const char* Name() const { return KernelSetName(GetParam()); }
    RowKernels kernels_{};
};

INSTANTIATE_TEST_SUITE_P(EverySet, RowKernelsOf,
                         ::testing::Values(KernelSet::Scalar, KernelSet::Sse2, KernelSet::Avx2, KernelSet::Avx512),
                         [](const ::testing::TestParamInfo<KernelSet>& instance) {
                             std::string name;
                             for (const char* c = KernelSetName(instance.param); *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             }
                             return name;
                         });

// Every combination of three bytes, so every pixel sum 0..765, spread over the positions of a row.
TEST_P(RowKernelsOf, GrayMatchesThePlainLoopForEveryPixelValue) {
    constexpr std::size_t kPixels = 256 * 256;
    std::vector<std::uint8_t> bytes(3 * kPixels);
    for (unsigned b2 = 0; b2 < 256; ++b2) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            bytes[3 * i] = static_cast<std::uint8_t>(i & 0xFFu);
            bytes[3 * i + 1] = static_cast<std::uint8_t>(i >> 8);
            bytes[3 * i + 2] = static_cast<std::uint8_t>((b2 + i) & 0xFFu);  // shifts with position
        }
        auto row = Row(bytes);
        kernels_.gray(row.get(), kPixels);
        for (std::size_t i = 0; i < kPixels; ++i) {
            const auto expected = static_cast<std::uint8_t>((bytes[3 * i] + bytes[3 * i + 1] + bytes[3 * i + 2]) / 3);
            const std::uint8_t* out = row.get() + 3 * i;
            if (out[0] != expected || out[1] != expected || out[2] != expected) {
                FAIL() << Name() << " pixel " << i << " of pass " << b2 << ": got " << int{out[0]} << ","
                       << int{out[1]} << "," << int{out[2]} << " expected " << int{expected};
            }
        }
    }
}

TEST_P(RowKernelsOf, MaskMatchesThePlainLoopForEveryThreshold) {
    constexpr std::size_t kPixels = static_cast<std::size_t>(FrameWidth) * 64;
    // Half random, half built so that every difference 0..255 occurs many times with pixels
    // whose three bytes differ, around every threshold.
    std::vector<std::uint8_t> background = RandomBytes(3 * kPixels, 1);
    std::vector<std::uint8_t> frame = RandomBytes(3 * kPixels, 2);
    std::mt19937 random(3);
    for (std::size_t x = kPixels / 2; x < kPixels; ++x) {
        const int d = static_cast<int>(random() % 256);
        const bool above = (random() & 1u) != 0;
        const int gray = above ? static_cast<int>(random() % static_cast<unsigned>(256 - d))
                               : d + static_cast<int>(random() % static_cast<unsigned>(256 - d));
        const int spread = static_cast<int>(random() % static_cast<unsigned>(std::min(gray, 255 - gray) + 1));
        const int extra = gray <= 253 ? static_cast<int>(random() % 3) : 0;
        frame[3 * x] = static_cast<std::uint8_t>(gray - spread);
        frame[3 * x + 1] = static_cast<std::uint8_t>(gray + spread);
        frame[3 * x + 2] = static_cast<std::uint8_t>(gray + extra);
        background[3 * x] = static_cast<std::uint8_t>(above ? gray + d : gray - d);
    }
    for (int threshold = 0; threshold <= 255; ++threshold) {
        auto expected = Row(frame);
        const std::size_t expected_white = ReferenceMask(background.data(), expected.get(), kPixels, threshold);
        auto bg = Row(background);
        auto row = Row(frame);
        const std::size_t white = kernels_.mask(bg.get(), row.get(), kPixels, static_cast<std::uint8_t>(threshold));
        ASSERT_TRUE(std::equal(row.get(), row.get() + 3 * kPixels, expected.get())) << Name() << " threshold " << threshold;
        ASSERT_EQ(white, expected_white) << Name() << " threshold " << threshold;
    }
}

// Rows of every length up to the region's width: the block loop and the scalar tail meet at a
// different place for each, and no byte past the row may be touched.
TEST_P(RowKernelsOf, EveryRowLengthGivesThePlainLoopResult) {
    for (std::size_t pixels = 0; pixels <= static_cast<std::size_t>(FrameWidth); ++pixels) {
        const auto background = RandomBytes(3 * pixels, static_cast<std::uint32_t>(pixels));
        const auto frame = RandomBytes(3 * pixels, static_cast<std::uint32_t>(pixels + 1000));
        auto expected_gray = Row(frame);
        auto expected_mask = Row(frame);
        ReferenceGray(expected_gray.get(), pixels);
        const std::size_t expected_white = ReferenceMask(background.data(), expected_mask.get(), pixels, 40);
        auto gray = Row(frame);
        kernels_.gray(gray.get(), pixels);
        EXPECT_TRUE(std::equal(gray.get(), gray.get() + 3 * pixels, expected_gray.get()))
            << Name() << " gray, " << pixels << " pixels";
        auto bg = Row(background);
        auto mask = Row(frame);
        const std::size_t white = kernels_.mask(bg.get(), mask.get(), pixels, 40);
        EXPECT_TRUE(std::equal(mask.get(), mask.get() + 3 * pixels, expected_mask.get()))
            << Name() << " mask, " << pixels << " pixels";
        EXPECT_EQ(white, expected_white) << Name() << " white count, " << pixels << " pixels";
    }
}

// Rows start at any address: a loaded snapshot's rows follow its file header. Vector loads
// and stores that straddle cache lines must still give the same bytes, and leave every byte
// around the row untouched.
TEST_P(RowKernelsOf, EveryRowAddressGivesThePlainLoopResult) {
    constexpr std::size_t kMargin = 192;
    struct alignas(64) Buffer {
        std::uint8_t bytes[kMargin + 3 * FrameWidth + 64 + kMargin];
    };
    auto frame_buffer = std::make_unique<Buffer>();
    auto background_buffer = std::make_unique<Buffer>();
    const auto noise = RandomBytes(sizeof(Buffer::bytes), 5);
    const auto other = RandomBytes(sizeof(Buffer::bytes), 6);
    for (const std::size_t pixels : {1u, 21u, 22u, 63u, 64u, 65u, 100u, 127u, 128u, 150u, 319u, 320u}) {
        for (std::size_t offset = 0; offset < 64; ++offset) {
            std::uint8_t* frame = frame_buffer->bytes + kMargin + offset;
            const std::uint8_t* background = background_buffer->bytes + kMargin + (offset * 7 + 5) % 64;
            std::copy(other.begin(), other.end(), background_buffer->bytes);
            for (const bool mask : {false, true}) {
                std::copy(noise.begin(), noise.end(), frame_buffer->bytes);
                std::vector<std::uint8_t> expected = noise;
                std::uint8_t* expected_row = expected.data() + kMargin + offset;
                if (mask) {
                    const std::size_t expected_white = ReferenceMask(background, expected_row, pixels, 25);
                    ASSERT_EQ(kernels_.mask(background, frame, pixels, 25), expected_white)
                        << Name() << " white count, " << pixels << " pixels at offset " << offset;
                } else {
                    ReferenceGray(expected_row, pixels);
                    kernels_.gray(frame, pixels);
                }
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), frame_buffer->bytes))
                    << Name() << (mask ? " mask, " : " gray, ") << pixels << " pixels at offset " << offset;
            }
            ASSERT_TRUE(std::equal(other.begin(), other.end(), background_buffer->bytes));
        }
    }
}

// The count on crafted rows: none, all, and each single pixel white in turn, so that every
// place of a pixel inside a vector block and in the tail is counted once and only once.
TEST_P(RowKernelsOf, TheWhiteCountIsExactOnCraftedRows) {
    constexpr std::size_t kPixels = FrameWidth;
    const std::vector<std::uint8_t> background(3 * kPixels, 100);
    const std::vector<std::uint8_t> still(3 * kPixels, 100);
    const std::vector<std::uint8_t> bright(3 * kPixels, 200);
    auto bg = Row(background);
    auto none = Row(still);
    EXPECT_EQ(kernels_.mask(bg.get(), none.get(), kPixels, 10), 0u) << Name() << " none";
    auto all = Row(bright);
    EXPECT_EQ(kernels_.mask(bg.get(), all.get(), kPixels, 10), kPixels) << Name() << " all";
    for (std::size_t x = 0; x < kPixels; ++x) {
        std::vector<std::uint8_t> one = still;
        one[3 * x] = one[3 * x + 1] = one[3 * x + 2] = 200;
        auto row = Row(one);
        ASSERT_EQ(kernels_.mask(bg.get(), row.get(), kPixels, 10), 1u) << Name() << " pixel " << x << " alone";
        std::vector<std::uint8_t> all_but = bright;
        all_but[3 * x] = all_but[3 * x + 1] = all_but[3 * x + 2] = 100;
        auto other = Row(all_but);
        ASSERT_EQ(kernels_.mask(bg.get(), other.get(), kPixels, 10), kPixels - 1) << Name() << " all but pixel " << x;
    }
}

}  // namespace
}  // namespace changecam
