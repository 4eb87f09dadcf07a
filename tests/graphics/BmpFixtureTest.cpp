// Bitmap files of our own, made at build time by fixtures/make_bmp_fixtures.py: good files of
// every bit depth, header and compression match the picture they were made from; questionable
// and bad ones (odd masks, forms we do not take, damaged headers and run-length data, files cut
// short, huge sizes) are refused or loaded as our reader's policy says, and none of them makes
// the reader read or write outside its buffers (run this under ASan). Qt decodes each good file
// too, so a fixture that is itself wrong shows as such rather than as a fault of our reader.

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapData.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/graphics/BmpChecks.h"

namespace {

namespace fs = std::filesystem;
using changecam_test::Compare;
using changecam_test::LoadAndWalk;
using platform::TBitmap;

const fs::path kFixtures = CHANGECAM_BMP_FIXTURES_DIR;

struct Fixture {
    std::string path;  // under kFixtures
    bool loads = false;
    int bits = 0;
    std::string reference;  // "-" for none
};

std::vector<Fixture> ReadManifest() {
    std::vector<Fixture> rows;
    std::ifstream in(kFixtures / "fixtures.tsv");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Fixture row;
        int loads = 0;
        fields >> row.path >> loads >> row.bits >> row.reference;
        row.loads = loads != 0;
        rows.push_back(row);
    }
    return rows;
}

// The largest difference in any channel of any pixel; 256 for pictures of different sizes.
int LargestDifference(QImage a, QImage b) {
    if (a.size() != b.size()) return 256;
    a = a.convertToFormat(QImage::Format_RGB32);
    b = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    return largest;
}

TEST(BmpFixtures, EveryFileOnDiskHasItsRow) {
    const std::vector<Fixture> rows = ReadManifest();
    ASSERT_GT(rows.size(), 40u) << "fixtures missing at " << kFixtures;
    std::set<std::string> listed;
    for (const Fixture& row : rows) listed.insert(row.path);
    std::size_t on_disk = 0;
    for (const char* folder : {"good", "questionable", "bad"}) {
        for (const auto& entry : fs::directory_iterator(kFixtures / folder)) {
            if (entry.path().extension() != ".bmp") continue;
            ++on_disk;
            EXPECT_TRUE(listed.count(std::string(folder) + "/" + entry.path().filename().string()))
                << entry.path();
        }
    }
    EXPECT_EQ(on_disk, rows.size());
}

TEST(BmpFixtures, EveryGoodFileMatchesItsReference) {
    int good = 0;
    for (const Fixture& row : ReadManifest()) {
        if (row.path.rfind("good/", 0) != 0) continue;
        SCOPED_TRACE(row.path);
        ++good;
        const fs::path file = kFixtures / row.path;
        TBitmap bitmap;
        ASSERT_NO_THROW(bitmap.LoadFromFile(file.string()));
        EXPECT_EQ(platform::detail::BitsPerPixel(bitmap.PixelFormat()), row.bits);
        EXPECT_EQ(Compare(bitmap, kFixtures / row.reference), "");
        // The fixture itself: another decoder sees the same picture in it.
        QImage theirs(QString::fromStdString(file.string()), "BMP");
        QImage reference(QString::fromStdString((kFixtures / row.reference).string()));
        ASSERT_FALSE(theirs.isNull());
        // Qt widens 5- and 6-bit channels by shifting, not rounding: up to 7 apart.
        EXPECT_LE(LargestDifference(theirs, reference), row.bits == 16 ? 7 : 0);
    }
    EXPECT_GT(good, 20);
}

TEST(BmpFixtures, QuestionableAndBadFilesGiveWhatThePolicySays) {
    int others = 0;
    for (const Fixture& row : ReadManifest()) {
        if (row.path.rfind("good/", 0) == 0) continue;
        SCOPED_TRACE(row.path);
        ++others;
        TBitmap bitmap;
        EXPECT_EQ(LoadAndWalk(kFixtures / row.path, bitmap), row.loads);
        if (row.loads && row.reference != "-") {
            EXPECT_EQ(Compare(bitmap, kFixtures / row.reference), "");
        }
    }
    EXPECT_GT(others, 20);
}

TEST(BmpFixtures, QtReadsOurFilesBack) {
    std::vector<std::uint8_t> pixels(5 * 3 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    const auto file = platform::EncodeBmp24(5, 4, pixels.data(), 15);
    QImage image;
    ASSERT_TRUE(image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"));
    ASSERT_EQ(image.width(), 5);
    ASSERT_EQ(image.height(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * 15 + static_cast<std::size_t>(3 * x);
            EXPECT_EQ(image.pixel(x, y), qRgb(pixels[at + 2], pixels[at + 1], pixels[at])) << x << "," << y;
        }
    }
}

}  // namespace
