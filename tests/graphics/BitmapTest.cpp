// TBitmap as its callers use it: loading from a named file, scan lines, conversion to
// pf24bit, deep copies, sizes; and the canvas and picture built on it.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "BmpBuilder.h"
#include "TempDir.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"

namespace {

using changecam_test::BmpFields;
using changecam_test::BuildBmp;
using changecam_test::Rows;
using platform::MakeColor;
using platform::TBitmap;
using platform::TColor;
using platform::TPixelFormat;

// Joins the visible bytes of the rows, top row first, into one value that tests can compare or
// keep as a snapshot. It takes ScanLineBytes() from each row, so it holds no file padding. An
// empty bitmap gives an empty vector, because the loop ends before it asks for a row that would
// raise.
std::vector<std::uint8_t> Bytes(const TBitmap& bitmap) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        out.insert(out.end(), row, row + bitmap.ScanLineBytes());
    }
    return out;
}

template <typename Bitmap>  // TBitmap or const TBitmap: both overloads of ScanLine
void ExpectScanLineError(Bitmap& bitmap, int y) {
    try {
        (void)bitmap.ScanLine(y);
        // ADD_FAILURE records the failure without leaving the function, so the checks after this
        // call still run. An exception of another type is not caught here and fails the test.
        ADD_FAILURE() << "scan line " << y << " was given";
    } catch (const platform::EInvalidGraphicOperation& e) {
        EXPECT_STREQ(e.what(), "Scan line index out of range") << "row " << y;
    }
}

// 3 x 2, 24 bits, bottom-up as most files are: top row blue-ish, bottom row red-ish.
std::vector<std::uint8_t> SmallFile() {
    // Rows pads each 9-byte row to 12, so the file is 14 + 40 + 24 = 78 bytes long. The
    // failed-load test cuts this same file short.
    BmpFields s;
    s.width = 3;
    s.height = 2;
    s.pixels = Rows({{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    return BuildBmp(s);
}

// An indexed picture with two colours. The rows are bottom-up, so {1, 1, 0} is the top one: two
// pixels of (200, 100, 50), then one of (1, 2, 3). Setting colours_used to 2 matches the two
// palette entries written; a 0 there would stand for a full 256-entry palette.
std::vector<std::uint8_t> Pal8File() {
    BmpFields s;
    s.width = 3;
    s.height = 2;
    s.bits = 8;
    s.colours_used = 2;
    s.palette = {MakeColor(1, 2, 3), MakeColor(200, 100, 50)};
    s.pixels = Rows({{0, 1, 0}, {1, 1, 0}});
    return BuildBmp(s);
}

// GoogleTest builds a new fixture object for each test, so files written by one test do not come
// from another test's dir_.
class BitmapFile : public ::testing::Test {
protected:
    changecam_test::TempDir dir_;
};

TEST_F(BitmapFile, LoadsANamedFileTopRowFirst) {
    changecam_test::WriteBytes(dir_.File("place1.bmp"), SmallFile());
    TBitmap bitmap;
    bitmap.LoadFromFile(dir_.File("place1.bmp"));
    ASSERT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    // Three pixels of three bytes: the three padding bytes of the file row are not part of the
    // scan line.
    EXPECT_EQ(bitmap.ScanLineBytes(), 9u);
    // The second row in the file comes out first, since a positive height stores the bottom row
    // first.
    EXPECT_EQ(Bytes(bitmap), (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(BitmapFile, ZeroLengthFileLoadsAsEmptyAndTheFirstScanLineFails) {
    changecam_test::WriteBytes(dir_.File("place1.bmp"), SmallFile());
    changecam_test::WriteBytes(dir_.File("empty.bmp"), {});
    TBitmap bitmap;
    // A real picture is loaded first, so that the empty file has to clear it; on a new bitmap the
    // checks below would pass even if the load did nothing.
    bitmap.LoadFromFile(dir_.File("place1.bmp"));
    ASSERT_NO_THROW(bitmap.LoadFromFile(dir_.File("empty.bmp")));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
    // Setting a format gives an empty bitmap no rows, so the error comes only when a caller asks
    // for row 0.
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    ExpectScanLineError(bitmap, 0);
}

TEST_F(BitmapFile, FailedLoadsRaiseTheirErrorsAndKeepTheOldPicture) {
    changecam_test::WriteBytes(dir_.File("place1.bmp"), SmallFile());
    auto damaged = SmallFile();
    // Breaks the "BM" signature and leaves the rest of the file intact.
    damaged[0] = 'X';
    changecam_test::WriteBytes(dir_.File("damaged.bmp"), damaged);
    auto truncated = SmallFile();
    // Forty bytes hold the 14-byte file header and only 26 of the 40 bytes of the info header, so
    // the cut falls before any pixel.
    truncated.resize(40);
    changecam_test::WriteBytes(dir_.File("truncated.bmp"), truncated);

    TBitmap bitmap;
    bitmap.LoadFromFile(dir_.File("place1.bmp"));
    const auto before = Bytes(bitmap);

    for (const char* name : {"damaged.bmp", "truncated.bmp"}) {
        try {
            bitmap.LoadFromFile(dir_.File(name));
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
    }
    // This file is never written. Failing to open a file raises EFOpenError with the name as it
    // was passed, while unreadable content raises EInvalidGraphic.
    const std::string missing = dir_.File("place2.bmp");
    for (const std::string& name : {missing, dir_.Path().string()}) {  // a folder cannot be opened as a file
        try {
            bitmap.LoadFromFile(name);
            ADD_FAILURE() << name << " loaded";
        } catch (const platform::EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + name);
        }
    }
    // After four failed loads in a row the size, format and bytes must still be those of
    // place1.bmp.
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Bytes(bitmap), before);
}

TEST(Bitmap, ScanLineGivesExactlyTheRowsTheBitmapHas) {
    TBitmap bitmap;
    // With no rows at all, even index 0 is out of range.
    ExpectScanLineError(bitmap, 0);
    bitmap.SetSize(4, 3);
    EXPECT_NO_THROW((void)bitmap.ScanLine(0));
    EXPECT_NO_THROW((void)bitmap.ScanLine(2));
    ExpectScanLineError(bitmap, -1);
    // With height 3 the valid rows are 0 to 2, so 3 is the first index past the end.
    ExpectScanLineError(bitmap, 3);
    const TBitmap& constant = bitmap;
    ExpectScanLineError(constant, 3);
    EXPECT_NE(bitmap.ScanLine(1), bitmap.ScanLine(0));
}

TEST(Bitmap, Pf24bitLooksUpThePaletteAndLeavesA24BitBitmapAlone) {
    const auto pal8 = Pal8File();
    TBitmap indexed;
    indexed.LoadFromMemory(pal8.data(), pal8.size());
    indexed.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(indexed.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_TRUE(indexed.Palette().empty());
    // The top row has indexes 1, 1, 0. Entry 1 is red 200, green 100, blue 50 and is stored blue
    // first as 50, 100, 200; entry 0 becomes 3, 2, 1.
    EXPECT_EQ(Bytes(indexed), (std::vector<std::uint8_t>{50, 100, 200, 50, 100, 200, 3, 2, 1,  //
                                                         3, 2, 1, 50, 100, 200, 3, 2, 1}));

    // Wide enough for the four-pixel path of the conversion and a tail after it.
    BmpFields wide;
    wide.width = 7;
    wide.bits = 8;
    // The three channels follow different rules, so swapped channels or a wrong index show up as a
    // wrong colour.
    for (unsigned i = 0; i < 256; ++i) {
        wide.palette.push_back(MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                         static_cast<std::uint8_t>(255 - i)));
    }
    wide.pixels = Rows({{9, 200, 3, 255, 0, 77, 128}});
    const auto wide_file = BuildBmp(wide);
    TBitmap wide_bitmap;
    wide_bitmap.LoadFromMemory(wide_file.data(), wide_file.size());
    // The expected colours are read through the canvas while the bitmap is still indexed, so
    // palette lookup by pixel and conversion by row must agree.
    std::vector<TColor> before_conversion;
    for (int x = 0; x < 7; ++x) {
        before_conversion.push_back(wide_bitmap.Canvas().Pixel(x, 0));
    }
    wide_bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int x = 0; x < 7; ++x) {
        const std::uint8_t* p = wide_bitmap.ScanLine(0) + 3 * x;
        EXPECT_EQ(MakeColor(p[2], p[1], p[0]), before_conversion[static_cast<std::size_t>(x)]) << "pixel " << x;
    }
    // Pins one colour to a worked value, in case both ways of reading were wrong alike: index 200
    // gives 200, 600 - 512 = 88 and 255 - 200 = 55.
    EXPECT_EQ(before_conversion[1], MakeColor(200, 88, 55));

    const auto rgb = SmallFile();
    TBitmap truecolour;
    truecolour.LoadFromMemory(rgb.data(), rgb.size());
    // A pointer into the pixels is kept, because equal bytes alone would not show whether the
    // buffer had been replaced.
    const std::uint8_t* row = truecolour.ScanLine(1);
    const auto before = Bytes(truecolour);
    truecolour.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(truecolour.ScanLine(1), row);  // not even copied
    EXPECT_EQ(Bytes(truecolour), before);
}

TEST(Bitmap, ConvertsToTheOtherFormatsAndBack) {
    TBitmap bitmap;
    bitmap.SetSize(2, 1);
    bitmap.Canvas().SetPixel(0, 0, MakeColor(255, 0, 0));
    bitmap.Canvas().SetPixel(1, 0, MakeColor(255, 255, 255));

    // Each format starts from its own copy of the bitmap, so what one conversion loses cannot
    // reach the next.
    TBitmap wide(bitmap);
    wide.SetPixelFormat(TPixelFormat::pf32bit);
    // Each pixel is blue, green, red and a fourth byte of 0, so pure red reads 0, 0, 255, 0.
    EXPECT_EQ(std::vector<std::uint8_t>(wide.ScanLine(0), wide.ScanLine(0) + 8),
              (std::vector<std::uint8_t>{0, 0, 255, 0, 255, 255, 255, 0}));
    TBitmap narrow(bitmap);
    narrow.SetPixelFormat(TPixelFormat::pf16bit);
    narrow.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(Bytes(narrow), Bytes(bitmap));  // 8 -> 5 -> 8 bits returns the extremes exactly
    TBitmap mono(bitmap);
    mono.SetPixelFormat(TPixelFormat::pf1bit);
    EXPECT_EQ(mono.Palette().size(), 2u);
    EXPECT_EQ(mono.Canvas().Pixel(0, 0), MakeColor(0, 0, 0));  // gray 85 is nearer black
    EXPECT_EQ(mono.Canvas().Pixel(1, 0), MakeColor(255, 255, 255));
}

TEST(Bitmap, CopiesAreDeep) {
    const auto rgb = SmallFile();
    TBitmap original;
    original.LoadFromMemory(rgb.data(), rgb.size());
    const auto before = Bytes(original);

    TBitmap assigned;
    assigned.Assign(original);
    TBitmap constructed(original);
    TBitmap operator_assigned;
    operator_assigned = original;
    for (TBitmap* copy : {&assigned, &constructed, &operator_assigned}) {
        EXPECT_EQ(Bytes(*copy), before);
        // Writes through both the scan line and the canvas. A copy sharing pixels with the
        // original fails the check after the loop, and one sharing with a later copy fails that
        // copy's comparison.
        copy->ScanLine(0)[0] = 99;
        copy->Canvas().SetPixel(1, 1, MakeColor(1, 1, 1));
    }
    EXPECT_EQ(Bytes(original), before);

    // Assigning a bitmap to itself must not discard the pixels before they are copied.
    original.Assign(original);
    EXPECT_EQ(Bytes(original), before);
}

TEST(Bitmap, MovedFromBitmapIsEmptyAndUsable) {
    TBitmap source;
    source.SetSize(2, 2);
    TBitmap target(std::move(source));
    EXPECT_EQ(target.Width(), 2);
    EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move): the state is part of the contract
    EXPECT_TRUE(source.Palette().empty());
    ExpectScanLineError(source, 0);
    source.SetSize(1, 1);
    EXPECT_EQ(source.Width(), 1);
    // The canvas of the new bitmap must draw on that bitmap, not on the one it was moved from.
    target.Canvas().SetPixel(0, 0, MakeColor(9, 8, 7));
    EXPECT_EQ(target.Canvas().Pixel(0, 0), MakeColor(9, 8, 7));
}

TEST(Bitmap, SetSizeKeepsThePictureAndMakesNewPixelsBlack) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
    bitmap.SetSize(2, 1);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    bitmap.Canvas().SetPixel(1, 0, MakeColor(10, 20, 30));
    bitmap.SetSize(3, 2);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), MakeColor(10, 20, 30));
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), MakeColor(0, 0, 0));
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 1), MakeColor(0, 0, 0));

    TBitmap mono;
    // A format chosen while the bitmap is empty is kept when it gets a size; only pfDevice turned
    // into pf24bit above.
    mono.SetPixelFormat(TPixelFormat::pf1bit);
    mono.SetSize(3, 1);
    mono.ScanLine(0)[0] = 0xFF;  // all three pixels white, and the five bits past them
    // Nine pixels need a second byte, and pixels 3 to 7 now use bits that lay past the old width.
    // Unless SetSize clears them, the 0xFF written above would show as white pixels; keeping the
    // top three bits gives 0xE0.
    mono.SetSize(9, 1);
    EXPECT_EQ(mono.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(mono.ScanLine(0)[0], 0xE0);  // the new pixels 3..7 are black
    EXPECT_EQ(mono.ScanLine(0)[1], 0x00);

    // One zero dimension is enough to make the bitmap empty, whatever the other is.
    bitmap.SetSize(0, 5);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_THROW(bitmap.SetSize(65536, 1), platform::EOutOfResources);
}

TEST(Canvas, WritesInsideTheBitmapOnly) {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Canvas().SetPixel(1, 0, MakeColor(0x11, 0x22, 0x33));
    // Pixel 1 starts at byte 3, after the three bytes of pixel 0.
    EXPECT_EQ(bitmap.ScanLine(0)[3], 0x33);  // blue, green, red
    EXPECT_EQ(bitmap.ScanLine(0)[4], 0x22);
    EXPECT_EQ(bitmap.ScanLine(0)[5], 0x11);
    const auto before = Bytes(bitmap);
    // One point just past each edge and one far away. Writes there are ignored and reads give
    // kInvalidColor, without an exception. The first element names std::pair, so the others can be
    // plain braces.
    for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}, {100000, 100000}}) {
        bitmap.Canvas().SetPixel(x, y, MakeColor(255, 255, 255));
        EXPECT_EQ(bitmap.Canvas().Pixel(x, y), platform::kInvalidColor);
    }
    EXPECT_EQ(Bytes(bitmap), before);

    TBitmap empty;
    empty.Canvas().SetPixel(0, 0, MakeColor(1, 2, 3));
    EXPECT_TRUE(empty.Empty());
}

TEST(Canvas, AWriteOnAnIndexedBitmapConvertsItToPf24bit) {
    const auto pal8 = Pal8File();
    TBitmap bitmap;
    bitmap.LoadFromMemory(pal8.data(), pal8.size());
    // The bounds check has to come before the conversion, or a write that changes nothing would
    // still change the format.
    bitmap.Canvas().SetPixel(99, 0, MakeColor(7, 7, 7));  // outside: no effect, no conversion
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    // The colour is not in the two-entry palette, so the bitmap has to become pf24bit to hold it.
    bitmap.Canvas().SetPixel(2, 1, MakeColor(7, 8, 9));
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 1), MakeColor(7, 8, 9));
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), MakeColor(200, 100, 50));
}

TEST(Canvas, AWriteOnA32BitBitmapFollowsItsMasksAndKeepsTheOtherBits) {
    BmpFields s;
    // A header of 52 bytes or more makes BuildBmp put the masks inside it; compression 3
    // (BI_BITFIELDS) makes the reader use them.
    s.header_size = 56;
    s.bits = 32;
    s.compression = 3;
    s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};  // R,G,B,alpha in memory order
    s.pixels = {0, 0, 0, 0xAB};
    const auto file = BuildBmp(s);
    TBitmap bitmap;
    bitmap.LoadFromMemory(file.data(), file.size());
    bitmap.Canvas().SetPixel(0, 0, MakeColor(1, 2, 3));
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
    // Red goes to the first byte, as its mask says, and not to the third as in the usual order.
    // The fourth byte lies outside the three colour masks and keeps 0xAB.
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.ScanLine(0), bitmap.ScanLine(0) + 4),
              (std::vector<std::uint8_t>{1, 2, 3, 0xAB}));
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), MakeColor(1, 2, 3));
}

TEST(Picture, HoldsACopyOfItsOwn) {
    platform::TPicture picture;
    EXPECT_TRUE(picture.Empty());
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Canvas().SetPixel(0, 0, MakeColor(5, 6, 7));
    picture.Assign(bitmap);
    // Both the colour and the size of the source change after Assign, so a picture that shared
    // either would show it.
    bitmap.Canvas().SetPixel(0, 0, MakeColor(0, 0, 0));
    bitmap.SetSize(1, 1);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Bitmap().Width(), 2);
    EXPECT_EQ(std::as_const(picture).Bitmap().Height(), 2);
    EXPECT_EQ(picture.Bitmap().Canvas().Pixel(0, 0), MakeColor(5, 6, 7));
    // Assigning an empty bitmap clears the picture again.
    picture.Assign(TBitmap{});
    EXPECT_TRUE(picture.Empty());
}

}  // namespace
