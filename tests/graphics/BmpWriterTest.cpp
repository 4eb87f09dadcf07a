// The 24-bit writer: the file layout, reading it back, and the atomic replace of a snapshot
// file when writing fails part way.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"
#include "platform/graphics/AtomicFile.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BmpWriter.h"

namespace {

using changecam_test::ReadBytes;
using changecam_test::TempDir;
using changecam_test::WriteBytes;
using platform::TBitmap;

std::uint32_t U32At(const std::vector<std::uint8_t>& f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (f[at + 3] << 24));
}

// width x height pixels whose bytes count up, in rows of the given stride.
std::vector<std::uint8_t> Pattern(int width, int height, std::size_t stride) {
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        for (int i = 0; i < 3 * width; ++i) {
            pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(y * 31 + i);
        }
    }
    return pixels;
}

TEST(BmpWriter, WritesThePlainInfoHeaderAndBottomUpPaddedRows) {
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 0xEE, 4, 5, 6, 0xEE};  // 1 x 2, stride 4
    const auto file = platform::EncodeBmp24(1, 2, pixels.data(), 4);
    ASSERT_EQ(file.size(), 54u + 8u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32At(file, 2), file.size());
    EXPECT_EQ(U32At(file, 10), 54u);
    EXPECT_EQ(U32At(file, 14), 40u);
    EXPECT_EQ(U32At(file, 18), 1u);
    EXPECT_EQ(U32At(file, 22), 2u);  // positive height: bottom-up
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(U32At(file, 30), 0u);  // no compression
    EXPECT_EQ(U32At(file, 34), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()),
              (std::vector<std::uint8_t>{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST(BmpWriter, ReadsBackForEveryRowPadding) {
    for (int width : {1, 2, 3, 4, 5, 320}) {
        SCOPED_TRACE(width);
        const std::size_t stride = 3 * static_cast<std::size_t>(width) + 5;  // a stride wider than the row
        const auto pixels = Pattern(width, 3, stride);
        const auto file = platform::EncodeBmp24(width, 3, pixels.data(), stride);
        TBitmap bitmap;
        bitmap.LoadFromMemory(file.data(), file.size());
        ASSERT_EQ(bitmap.Width(), width);
        ASSERT_EQ(bitmap.PixelFormat(), platform::TPixelFormat::pf24bit);
        for (int y = 0; y < 3; ++y) {
            const std::uint8_t* expected = pixels.data() + static_cast<std::size_t>(y) * stride;
            EXPECT_EQ(std::vector<std::uint8_t>(bitmap.ScanLine(y), bitmap.ScanLine(y) + 3 * width),
                      std::vector<std::uint8_t>(expected, expected + 3 * width));
        }
        EXPECT_EQ(platform::EncodeBmp24(bitmap), file);
    }
}

// A video frame has four bytes a pixel; its file is the same as that of its B,G,R bytes alone.
TEST(BmpWriter, FromFourBytesAPixelTakesBlueGreenRedOnly) {
    for (int width : {1, 2, 3, 5, 320}) {
        SCOPED_TRACE(width);
        const std::size_t bgr_stride = 3 * static_cast<std::size_t>(width);
        const std::size_t bgrx_stride = 4 * static_cast<std::size_t>(width) + 8;
        const auto bgr = Pattern(width, 3, bgr_stride);
        std::vector<std::uint8_t> bgrx(bgrx_stride * 3, 0xEE);
        for (std::size_t y = 0; y < 3; ++y) {
            for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
                std::copy_n(bgr.data() + y * bgr_stride + 3 * x, 3, bgrx.data() + y * bgrx_stride + 4 * x);
            }
        }
        EXPECT_EQ(platform::EncodeBmp24FromBgrx(width, 3, bgrx.data(), bgrx_stride),
                  platform::EncodeBmp24(width, 3, bgr.data(), bgr_stride));
    }
    const std::vector<std::uint8_t> pixels(64, 0);
    EXPECT_TRUE(platform::EncodeBmp24FromBgrx(2, 1, pixels.data(), 7).empty());  // stride shorter than a row
    EXPECT_TRUE(platform::EncodeBmp24FromBgrx(0, 1, pixels.data(), 4).empty());
    EXPECT_TRUE(platform::EncodeBmp24FromBgrx(1, 1, nullptr, 4).empty());
}

TEST(BmpWriter, RefusesWhatItCannotWrite) {
    const std::vector<std::uint8_t> pixels(64, 0);
    EXPECT_TRUE(platform::EncodeBmp24(0, 1, pixels.data(), 3).empty());
    EXPECT_TRUE(platform::EncodeBmp24(1, 0, pixels.data(), 3).empty());
    EXPECT_TRUE(platform::EncodeBmp24(-1, 1, pixels.data(), 3).empty());
    EXPECT_TRUE(platform::EncodeBmp24(65536, 1, pixels.data(), 3 * 65536).empty());
    EXPECT_TRUE(platform::EncodeBmp24(2, 1, pixels.data(), 5).empty());  // stride shorter than a row
    EXPECT_TRUE(platform::EncodeBmp24(1, 1, nullptr, 3).empty());
    EXPECT_TRUE(platform::EncodeBmp24(TBitmap{}).empty());
}

class SnapshotFile : public ::testing::Test {
protected:
    void SetUp() override {
        target_ = dir_.File("place1.bmp");
        earlier_ = Pattern(2, 2, 6);
        ASSERT_TRUE(platform::WriteBmp24File(target_, 2, 2, earlier_.data(), 6));
        earlier_file_ = ReadBytes(target_);
    }
    void ExpectEarlierFileWholeAndNoTemporary() {
        EXPECT_EQ(ReadBytes(target_), earlier_file_);
        EXPECT_EQ(dir_.Names(), std::vector<std::string>{"place1.bmp"});
    }

    TempDir dir_;
    std::string target_;
    std::vector<std::uint8_t> earlier_;
    std::vector<std::uint8_t> earlier_file_;
};

TEST_F(SnapshotFile, ReplacesTheFileAndLeavesNothingElse) {
    const auto pixels = Pattern(320, 240, 960);
    ASSERT_TRUE(platform::WriteBmp24File(target_, 320, 240, pixels.data(), 960));
    EXPECT_EQ(ReadBytes(target_), platform::EncodeBmp24(320, 240, pixels.data(), 960));
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"place1.bmp"});
}

TEST_F(SnapshotFile, RefusedPictureLeavesTheEarlierFile) {
    EXPECT_FALSE(platform::WriteBmp24File(target_, 0, 240, earlier_.data(), 960));
    ExpectEarlierFileWholeAndNoTemporary();
}

TEST_F(SnapshotFile, TargetThatIsAFolderFailsWithoutATemporaryFile) {
    const std::string folder = dir_.File("folder.bmp");
    std::filesystem::create_directory(folder);
    std::filesystem::remove(target_);
    EXPECT_FALSE(platform::WriteBmp24File(folder, 2, 2, earlier_.data(), 6));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"folder.bmp"});
}

TEST_F(SnapshotFile, MissingFolderFails) {
    EXPECT_FALSE(platform::WriteBmp24File(dir_.File("no/such/place1.bmp"), 2, 2, earlier_.data(), 6));
    ExpectEarlierFileWholeAndNoTemporary();
}

// A write that the file system cuts short, as on a full disk: run in a child process whose
// file size limit is below the new file's size, so the limit does not reach this process.
TEST_F(SnapshotFile, WriteCutShortLeavesTheEarlierFileWhole) {
    const auto pixels = Pattern(320, 240, 960);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of killing us
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = platform::WriteBmp24File(target_, 320, 240, pixels.data(), 960);
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the writer reported success";
    ExpectEarlierFileWholeAndNoTemporary();
}

// Why a replace failed, for the status line to say: the system's own reason, whoever runs the
// test (root included, whom a read-only folder would not stop).
TEST_F(SnapshotFile, AFailedReplaceSaysWhy) {
    const std::vector<std::uint8_t> bytes(300000, 7);
    const std::string folder = dir_.File("folder.bmp");
    std::filesystem::create_directory(folder);
    const std::pair<std::string, std::errc> rows[] = {
        {dir_.File("no/such/place1.bmp"), std::errc::no_such_file_or_directory},
        {dir_.File("place1.bmp/place1.bmp"), std::errc::not_a_directory},
        {folder, std::errc::is_a_directory},
    };
    for (const auto& [name, reason] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::ReplaceFileAtomically(name, bytes.data(), bytes.size()), std::make_error_code(reason));
    }
    std::filesystem::remove(folder);
    ExpectEarlierFileWholeAndNoTemporary();

    // A disk that fills part way: the limit on file size stands in for it, in a child process.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::error_code error = platform::ReplaceFileAtomically(target_, bytes.data(), bytes.size());
        ::_exit(error == std::errc::file_too_large ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write cut short was not said as such";
    ExpectEarlierFileWholeAndNoTemporary();
}

TEST_F(SnapshotFile, SaveToFileWritesAConvertedCopyOfAnyFormat) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(platform::TPixelFormat::pf8bit);
    bitmap.SetSize(3, 2);
    bitmap.ScanLine(0)[1] = 255;  // white in the gray palette
    ASSERT_TRUE(platform::SaveToFile(bitmap, target_));
    EXPECT_EQ(bitmap.PixelFormat(), platform::TPixelFormat::pf8bit);  // the bitmap itself is untouched
    TBitmap back;
    back.LoadFromFile(target_);
    EXPECT_EQ(back.PixelFormat(), platform::TPixelFormat::pf24bit);
    EXPECT_EQ(back.Canvas().Pixel(1, 0), platform::MakeColor(255, 255, 255));
    EXPECT_EQ(back.Canvas().Pixel(0, 0), platform::MakeColor(0, 0, 0));

    EXPECT_FALSE(platform::SaveToFile(TBitmap{}, target_));
    EXPECT_EQ(back.Height(), 2);
}

}  // namespace
