// The bitmap-file reader, fed with files built here: every form it accepts, with the pixels
// each gives after conversion to pf24bit, and the damaged and hostile files it must refuse or
// repair.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BmpBuilder.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapData.h"

namespace {

using changecam_test::BmpFields;
using changecam_test::BuildBmp;
using changecam_test::Rows;
using platform::MakeColor;
using platform::TBitmap;
using platform::TColor;
using platform::TPixelFormat;

// Full-strength channels make exact expectations possible at several depths: the largest value a
// 5-, 6- or 10-bit field can hold becomes 255, and 0 stays 0.
constexpr TColor K = MakeColor(0, 0, 0);
constexpr TColor R = MakeColor(255, 0, 0);
constexpr TColor G = MakeColor(0, 255, 0);
constexpr TColor B = MakeColor(0, 0, 255);
constexpr TColor W = MakeColor(255, 255, 255);

// Holds what RunCases compares. The format is read before PixelsOf converts the bitmap, so an
// 8-bit file is expected as pf8bit although its pixels are listed as colours.
struct Picture {
    int width;
    int height;
    TPixelFormat format;        // as loaded, before the conversion
    std::vector<TColor> pixels;  // after pf24bit, top row first
};

// In the tables below, an empty {} as the third member leaves the optional unset and so marks a
// file that must be refused.
struct ReaderCase {
    std::string name;
    std::vector<std::uint8_t> file;
    std::optional<Picture> expected;  // none: the file is refused
};

// Converts the caller's bitmap in place, so anything that depends on the loaded format or the raw
// rows has to be checked before this call.
std::vector<TColor> PixelsOf(TBitmap& bitmap) {
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    std::vector<TColor> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // A pf24bit pixel takes three bytes in the order blue, green, red. Pixel x = 1 starts
            // at byte 3, with its red at byte 5.
            const auto at = static_cast<std::size_t>(3 * x);
            pixels.push_back(MakeColor(row[at + 2], row[at + 1], row[at]));
        }
    }
    return pixels;
}

// Gives each case a fresh bitmap, and the trace puts the case name into failure messages. A
// refused case must throw EInvalidGraphic with the exact text. An accepted one is compared by
// size, then format, then pixels.
void RunCases(const std::vector<ReaderCase>& cases) {
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        if (!c.expected) {
            // A try block is used instead of EXPECT_THROW because the message is compared too. An
            // exception of another type is not caught here and fails the whole test.
            try {
                bitmap.LoadFromMemory(c.file.data(), c.file.size());
                ADD_FAILURE() << "loaded a file that should be refused";
            } catch (const platform::EInvalidGraphic& e) {
                EXPECT_STREQ(e.what(), "Bitmap image is not valid");
            }
            // The bitmap was new before the load, so this checks that a refused file leaves no
            // partly read picture behind.
            EXPECT_TRUE(bitmap.Empty());
            continue;
        }
        // On failure this returns from RunCases, so the remaining cases of the table do not run.
        // The EXPECT checks below it only record a failure and go on.
        ASSERT_NO_THROW(bitmap.LoadFromMemory(c.file.data(), c.file.size()));
        EXPECT_EQ(bitmap.Width(), c.expected->width);
        EXPECT_EQ(bitmap.Height(), c.expected->height);
        EXPECT_EQ(bitmap.PixelFormat(), c.expected->format);
        // This has to come after the format check, because PixelsOf switches the bitmap to
        // pf24bit.
        EXPECT_EQ(PixelsOf(bitmap), c.expected->pixels);
    }
}

// Sixteen entries fill a 4-bit palette, so the RLE4 cases can leave colours_used at 0. Indices 1
// to 4 are red, green, blue and white, and the rest are black.
std::vector<TColor> Palette16() { return {K, R, G, B, W, K, K, K, K, K, K, K, K, K, K, K}; }

// A valid 2 x 1 file of the given fields fields, for cases that change one field.
BmpFields Rgb24() {
    // The pixels are red then green, stored blue first. Six bytes are padded to eight, so the file
    // has 14 + 40 + 8 = 62 bytes.
    BmpFields s;
    s.width = 2;
    s.height = 1;
    s.pixels = Rows({{0, 0, 255, 0, 255, 0}});
    return s;
}

// The stream goes into the file as given, without row padding, because RLE data is a sequence of
// codes and not of fixed rows. Indices 0 to 3 give black, red, green and blue.
BmpFields Rle8(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> stream) {
    BmpFields s;
    s.width = width;
    s.height = height;
    s.bits = 8;
    s.compression = 1;
    s.colours_used = 4;
    s.palette = {K, R, G, B};
    s.pixels = std::move(stream);
    return s;
}

// The change is made to the fields before the file is built, so the pixel offset and the file size
// still follow from the changed header, palette and gap unless the change sets pixel_offset
// itself.
template <typename Change>
std::vector<std::uint8_t> Rgb24With(Change change) {
    BmpFields s = Rgb24();
    change(s);
    return BuildBmp(s);
}

TEST(BmpReader, ReadsEveryAcceptedForm) {
    std::vector<ReaderCase> cases;
    {
        BmpFields s;
        s.width = 10;
        s.height = 2;
        s.bits = 1;
        s.palette = {R, B};
        // The highest bit is the leftmost pixel. 0xAA 0x80 gives 1010101010, so the bottom row
        // alternates blue and red. The last six bits of the second byte lie beyond the width of
        // 10.
        s.pixels = Rows({{0xAA, 0x80}, {0xC0, 0xC0}});  // bottom row first
        cases.push_back({"1 bit, bottom-up, width not a multiple of 8", BuildBmp(s),
                         Picture{10, 2, TPixelFormat::pf1bit, {B, B, R, R, R, R, R, R, B, B,  //
                                                              B, R, B, R, B, R, B, R, B, R}}});
    }
    {
        BmpFields s;
        s.width = 3;
        s.bits = 4;
        s.colours_used = 3;
        s.palette = {R, G, B};
        // The high half of a byte comes first: 0x01 0x20 holds the indices 0, 1, 2, and the fourth
        // half lies beyond the width.
        s.pixels = Rows({{0x01, 0x20}});
        cases.push_back({"4 bit, short palette by colours used", BuildBmp(s), Picture{3, 1, TPixelFormat::pf4bit, {R, G, B}}});
    }
    {
        BmpFields s;
        s.width = 2;
        // A negative height means that the first stored row is the top one, so {1, 2} comes out
        // first. The loaded bitmap still reports a height of 2.
        s.height = -2;
        s.bits = 8;
        s.colours_used = 4;
        s.palette = {K, R, G, B};
        s.pixels = Rows({{1, 2}, {3, 0}});
        cases.push_back({"8 bit, top-down", BuildBmp(s), Picture{2, 2, TPixelFormat::pf8bit, {R, G, B, K}}});
    }
    {
        BmpFields s;
        s.width = 4;
        s.bits = 16;
        // The little-endian pixels are 0x7C00, 0x03E0, 0x0010 and 0xFFFF. Blue 16 of 31 scales to
        // 132, since 16 * 255 / 31 is about 131.6. The last pixel is white even with its top bit
        // set.
        s.pixels = Rows({{0x00, 0x7C, 0xE0, 0x03, 0x10, 0x00, 0xFF, 0xFF}});
        cases.push_back({"16 bit 5-5-5 without bit fields, top bit ignored", BuildBmp(s),
                         Picture{4, 1, TPixelFormat::pf16bit, {R, G, MakeColor(0, 0, 132), W}}});
    }
    {
        BmpFields s;
        s.width = 4;
        s.bits = 16;
        s.compression = 3;
        s.masks = {0xF800, 0x07E0, 0x001F};
        // The second pixel, 0x0020, is the lowest bit of the six-bit green field: 1 * 255 / 63 is
        // about 4, which a reader using 5-5-5 would get wrong.
        s.pixels = Rows({{0x00, 0xF8, 0x20, 0x00, 0x1F, 0x00, 0x00, 0x00}});
        cases.push_back({"16 bit 5-6-5 bit fields after a 40-byte header", BuildBmp(s),
                         Picture{4, 1, TPixelFormat::pf16bit, {R, MakeColor(0, 4, 0), B, K}}});
    }
    {
        BmpFields s;
        s.height = 2;
        // One pixel takes three bytes and the row four. A reader that skipped no padding would
        // start the top row one byte early.
        s.pixels = Rows({{1, 2, 3}, {4, 5, 6}});
        cases.push_back({"24 bit, bottom-up, rows padded", BuildBmp(s),
                         Picture{1, 2, TPixelFormat::pf24bit, {MakeColor(6, 5, 4), MakeColor(3, 2, 1)}}});
    }
    {
        BmpFields s;
        s.width = 2;
        s.bits = 32;
        s.pixels = {1, 2, 3, 0xFF, 4, 5, 6, 0x80};
        cases.push_back({"32 bit B,G,R,x, x ignored", BuildBmp(s),
                         Picture{2, 1, TPixelFormat::pf32bit, {MakeColor(3, 2, 1), MakeColor(6, 5, 4)}}});
    }
    {
        BmpFields s;
        s.header_size = 124;
        s.width = 3;
        s.bits = 32;
        s.compression = 3;
        // The header is longer than 52 bytes, so the builder puts the masks inside it, at byte 40,
        // and fills the rest with zeros.
        s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
        // The third pixel is 0x00000200, blue 512 of 1023, which scales to 128. The first two fill
        // the red and the green field.
        s.pixels = {0x00, 0x00, 0xF0, 0x3F, 0x00, 0xFC, 0x0F, 0x00, 0x00, 0x02, 0x00, 0x00};
        cases.push_back({"32 bit 10-10-10 bit fields in a version 5 header", BuildBmp(s),
                         Picture{3, 1, TPixelFormat::pf32bit, {R, G, MakeColor(0, 0, 128)}}});
    }
    {
        BmpFields s;
        s.header_size = 52;
        s.bits = 32;
        s.compression = 3;
        // These masks put red in the lowest byte, the reverse of the usual order, so the bytes 10,
        // 20, 30 must come out as red 10, green 20, blue 30.
        s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
        s.pixels = {10, 20, 30, 0};
        cases.push_back({"32 bit R,G,B,x bit fields in a 52-byte header", BuildBmp(s),
                         Picture{1, 1, TPixelFormat::pf32bit, {MakeColor(10, 20, 30)}}});
    }
    {
        BmpFields s;
        s.bits = 32;
        s.compression = 6;
        // The fourth mask makes 16 bytes after the header instead of 12. The pixel reads
        // 0x04030201, and its alpha byte 4 does not affect the expected colour.
        s.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        s.pixels = {1, 2, 3, 4};
        cases.push_back({"32 bit alpha bit fields after a 40-byte header", BuildBmp(s),
                         Picture{1, 1, TPixelFormat::pf32bit, {MakeColor(3, 2, 1)}}});
    }
    {
        BmpFields s;
        s.header_size = 108;
        s.pixels = Rows({{7, 8, 9}});
        cases.push_back({"24 bit, version 4 header", BuildBmp(s), Picture{1, 1, TPixelFormat::pf24bit, {MakeColor(9, 8, 7)}}});
    }
    {
        BmpFields s;
        s.header_size = 12;
        s.width = 2;
        s.bits = 8;
        // A core header has no colour count, and 256 entries of three bytes would need 768 bytes.
        // Only six are stored, so the pixel offset of 32 marks where the palette ends.
        s.palette = {R, G};
        s.pixels = Rows({{1, 0}});
        cases.push_back({"OS/2 core header, three-byte palette", BuildBmp(s), Picture{2, 1, TPixelFormat::pf8bit, {G, R}}});
    }
    {
        BmpFields s;
        // The builder writes its 40 bytes and then cuts them to 16, which keeps the size, width,
        // height, planes and bit count. Compression and colour count are absent and must take
        // defaults.
        s.header_size = 16;
        s.pixels = Rows({{1, 2, 3}});
        cases.push_back({"OS/2 2.x short header", BuildBmp(s), Picture{1, 1, TPixelFormat::pf24bit, {MakeColor(3, 2, 1)}}});
    }
    {
        BmpFields s;
        s.header_size = 64;
        s.width = 2;
        s.bits = 8;
        s.colours_used = 2;
        s.palette = {R, G};
        s.pixels = Rows({{0, 1}});
        cases.push_back({"OS/2 2.x full header", BuildBmp(s), Picture{2, 1, TPixelFormat::pf8bit, {R, G}}});
    }
    // Bottom row: a run of two 1s, then end of line. Middle row: the literal 3, 0, 0 with one
    // padding byte, then a single 2. Top row: a delta moves one pixel right, then a run of two 2s.
    // Pixels that no code touches stay index 0, black.
    cases.push_back({"RLE8 with runs, a padded literal, a delta, end of line and end of bitmap",
                     BuildBmp(Rle8(4, 3, {2, 1, 0, 0, 0, 3, 3, 0, 0, 0, 1, 2, 0, 0, 0, 2, 1, 0, 2, 2, 0, 1})),
                     Picture{4, 3, TPixelFormat::pf8bit, {K, G, G, K, B, K, K, G, R, R, K, K}}});
    {
        BmpFields s;
        s.width = 6;
        s.bits = 4;
        s.compression = 2;
        s.palette = Palette16();
        // The run 3, 0x12 alternates the two halves and gives 1, 2, 1. The literal of three takes
        // 4, 3, 1 from two bytes, already an even count, so no padding follows.
        s.pixels = {3, 0x12, 0, 3, 0x43, 0x10, 0, 1};
        cases.push_back({"RLE4 with an alternating run and a literal", BuildBmp(s),
                         Picture{6, 1, TPixelFormat::pf4bit, {R, G, R, W, B, R}}});
    }
    RunCases(cases);
}

TEST(BmpReader, RefusesDamagedAndHostileFiles) {
    // The shortened copies of this 62-byte file end inside or just after its headers, or one byte
    // early. That last byte is only row padding, so an uncompressed last row must be complete with
    // its padding.
    const std::vector<std::uint8_t> valid = BuildBmp(Rgb24());
    // The stream is just the end marker, which is enough for RLE, so only the declared size or row
    // direction can cause the refusal. 65535 x 4097 keeps both sides within the limit and fails on
    // the product alone.
    auto rle8 = [](std::int32_t w, std::int32_t h) { return BuildBmp(Rle8(w, h, {0, 1})); };
    std::vector<ReaderCase> cases = {
        {"magic BA", Rgb24With([](BmpFields& s) { s.magic[1] = 'A'; }), {}},
        {"one byte", {'B'}, {}},
        {"file header only", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 14), {}},
        {"info header cut short", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 30), {}},
        {"header size 66", Rgb24With([](BmpFields& s) { s.header_size = 66; }), {}},
        {"core header with width 0", Rgb24With([](BmpFields& s) { s.header_size = 12; s.width = 0; }), {}},
        {"width 0", Rgb24With([](BmpFields& s) { s.width = 0; }), {}},
        {"height 0", Rgb24With([](BmpFields& s) { s.height = 0; }), {}},
        {"negative width", Rgb24With([](BmpFields& s) { s.width = -2; }), {}},
        {"width 65536", rle8(65536, 1), {}},
        {"height 65536", rle8(1, 65536), {}},
        {"height -2^31", Rgb24With([](BmpFields& s) { s.height = INT32_MIN; }), {}},
        {"65535 x 4097 beyond the memory bound", rle8(65535, 4097), {}},
        // 64 bytes that ask for a picture of 16384 x 16384, a gigabyte at 32 bits a pixel.
        {"tiny RLE8 file declaring 16384 x 16384", [] {
             BmpFields s = Rle8(16384, 16384, {0, 1});
             s.colours_used = 2;
             s.palette = {K, R};
             auto file = BuildBmp(s);
             // Confirms the size while the table is being built: 14 + 40 + 8 for two palette
             // entries + 2 for the stream.
             EXPECT_EQ(file.size(), 64u);
             return file;
         }(), {}},
        {"bit count 0", Rgb24With([](BmpFields& s) { s.bits = 0; }), {}},
        {"bit count 2", Rgb24With([](BmpFields& s) { s.bits = 2; }), {}},
        {"bit count 64", Rgb24With([](BmpFields& s) { s.bits = 64; }), {}},
        {"bit count 30000", Rgb24With([](BmpFields& s) { s.bits = 30000; }), {}},
        {"RLE8 on 24 bits", Rgb24With([](BmpFields& s) { s.compression = 1; }), {}},
        {"RLE4 on 8 bits", BuildBmp([] { BmpFields s = Rle8(1, 1, {0, 1}); s.compression = 2; return s; }()), {}},
        {"bit fields on 24 bits", Rgb24With([](BmpFields& s) { s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; }), {}},
        {"JPEG inside", Rgb24With([](BmpFields& s) { s.compression = 4; }), {}},
        {"compression 7", Rgb24With([](BmpFields& s) { s.compression = 7; }), {}},
        {"compression 3 on an OS/2 2.x header",
         Rgb24With([](BmpFields& s) { s.header_size = 64; s.bits = 16; s.compression = 3; s.pixels = {0, 0, 0, 0}; }), {}},
        {"RLE with top-down rows", rle8(1, -1), {}},
        {"overlapping masks",
         Rgb24With([](BmpFields& s) { s.bits = 32; s.compression = 3; s.masks = {0xFF0000, 0x1FF00, 0xFF}; }), {}},
        {"mask with a gap",
         Rgb24With([](BmpFields& s) { s.bits = 32; s.compression = 3; s.masks = {0xF0F000, 0xF00, 0xFF}; }), {}},
        {"16-bit mask beyond 16 bits",
         Rgb24With([](BmpFields& s) { s.bits = 16; s.compression = 3; s.masks = {0x1F0000, 0x3E0, 0x1F}; s.pixels = {0, 0, 0, 0}; }), {}},
        {"masks cut off by the end of the file",
         [] { auto f = Rgb24With([](BmpFields& s) { s.bits = 32; s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; s.pixels = {}; });
              // Leaves six of the twelve mask bytes: the first mask whole and half of the second.
              f.resize(14 + 40 + 6); return f; }(), {}},
        {"pixel offset inside the headers", Rgb24With([](BmpFields& s) { s.pixel_offset = 20; }), {}},
        {"pixel offset past the end", Rgb24With([](BmpFields& s) { s.pixel_offset = 4000; }), {}},
        {"pixel data one byte short", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1), {}},
        {"huge pixel offset past the end of an RLE file",
         BuildBmp([] { BmpFields s = Rle8(1, 1, {0, 1}); s.pixel_offset = 0xFFFFFFF0; return s; }()), {}},
    };
    RunCases(cases);
}

TEST(BmpReader, RepairsWhatCommonDecodersRepair) {
    std::vector<ReaderCase> cases;
    // The width is the number of indices, and the pixels directly follow the entries really
    // stored. The declared colour count can therefore disagree with the stored palette without
    // moving the pixel offset.
    auto pal8 = [](std::uint32_t colours_used, std::vector<TColor> palette, std::vector<std::uint8_t> indices) {
        BmpFields s;
        s.width = static_cast<std::int32_t>(indices.size());
        s.bits = 8;
        s.colours_used = colours_used;
        s.palette = std::move(palette);
        s.pixels = Rows({indices});
        return BuildBmp(s);
    };
    // Two entries fit before the pixel offset, whatever the count says. Index 1 is green, and
    // index 5 has no stored entry and reads black.
    cases.push_back({"palette count beyond 2^bpp", pal8(0x12345678, {R, G}, {1, 5}), Picture{2, 1, TPixelFormat::pf8bit, {G, K}}});
    cases.push_back({"palette count 0 means all 2^bpp, cut short by the pixel offset", pal8(0, {R, G}, {0, 1, 200}),
                     Picture{3, 1, TPixelFormat::pf8bit, {R, G, K}}});
    cases.push_back({"palette cut short by the pixel offset", pal8(4, {R, G}, {1, 3}), Picture{2, 1, TPixelFormat::pf8bit, {G, K}}});
    {
        BmpFields s;
        s.width = 2;
        s.bits = 4;
        s.colours_used = 3;
        s.palette = {R, G, B};
        s.pixels = Rows({{0x2F}});
        cases.push_back({"4-bit index past a short palette reads black", BuildBmp(s), Picture{2, 1, TPixelFormat::pf4bit, {B, K}}});
    }
    // The five filler bytes move the pixels from offset 54 to 59, so a reader that ignored the
    // offset field would show the 9s as colours.
    cases.push_back({"gap before the pixels", Rgb24With([](BmpFields& s) { s.gap = {9, 9, 9, 9, 9}; }),
                     Picture{2, 1, TPixelFormat::pf24bit, {R, G}}});
    cases.push_back({"planes, image size and file size ignored",
                     Rgb24With([](BmpFields& s) { s.planes = 30000; s.image_size = 0xFFFFFFF0; }),
                     Picture{2, 1, TPixelFormat::pf24bit, {R, G}}});
    // The pixel is 0x1234. The red mask takes 0x12, the green mask 0x34, and the empty blue mask
    // must give 0 without upsetting the scaling.
    cases.push_back({"zero mask reads as 0",
                     Rgb24With([](BmpFields& s) { s.width = 1; s.bits = 16; s.compression = 3; s.masks = {0xFF00, 0x00FF, 0}; s.pixels = {0x34, 0x12, 0, 0}; }),
                     Picture{1, 1, TPixelFormat::pf16bit, {MakeColor(0x12, 0x34, 0)}}});
    // Two of the five pixels fit in the bottom row and three are dropped. With wrapping, red would
    // spill into the top row, where only the single green pixel belongs.
    cases.push_back({"RLE8 run past the row's end is clipped, not wrapped", BuildBmp(Rle8(2, 2, {5, 1, 0, 0, 1, 2, 0, 1})),
                     Picture{2, 2, TPixelFormat::pf8bit, {G, K, R, R}}});
    // All four literal bytes must be consumed although only two are drawn. Otherwise the leftover
    // 3, 1 would be read as a run.
    cases.push_back({"RLE8 literal past the row's end is clipped", BuildBmp(Rle8(2, 1, {0, 4, 1, 2, 3, 1, 0, 1})),
                     Picture{2, 1, TPixelFormat::pf8bit, {R, G}}});
    // The two deltas bring x to 510 in a row of two pixels, so the run there draws nothing. End of
    // line returns x to 0, and blue lands at the start of the top row.
    cases.push_back({"RLE8 delta far past the row's end", BuildBmp(Rle8(2, 2, {0, 2, 255, 0, 0, 2, 255, 0, 1, 1, 0, 0, 1, 3, 0, 1})),
                     Picture{2, 2, TPixelFormat::pf8bit, {B, K, K, K}}});
    // The delta moves up five rows in a picture of two. The 1, 2 after it must not be drawn
    // anywhere.
    cases.push_back({"RLE8 delta past the last row ends the picture", BuildBmp(Rle8(2, 2, {1, 1, 0, 2, 0, 5, 1, 2})),
                     Picture{2, 2, TPixelFormat::pf8bit, {K, K, R, K}}});
    cases.push_back({"RLE8 end of line past the last row ends the picture", BuildBmp(Rle8(1, 1, {1, 1, 0, 0, 1, 2})),
                     Picture{1, 1, TPixelFormat::pf8bit, {R}}});
    cases.push_back({"RLE8 without an end marker", BuildBmp(Rle8(2, 1, {1, 1})), Picture{2, 1, TPixelFormat::pf8bit, {R, K}}});
    // The literal promises three indices and the data holds two. Those two are kept and the third
    // pixel stays index 0.
    cases.push_back({"RLE8 literal cut by the end of the data", BuildBmp(Rle8(3, 1, {0, 3, 1, 2})),
                     Picture{3, 1, TPixelFormat::pf8bit, {R, G, K}}});
    cases.push_back({"RLE8 delta cut by the end of the data", BuildBmp(Rle8(2, 1, {1, 1, 0, 2})), Picture{2, 1, TPixelFormat::pf8bit, {R, K}}});
    // The pixel offset equals the file size here, which is accepted for RLE. Entry 0 is blue, so
    // the result shows untouched pixels as index 0 and not as fixed black.
    cases.push_back({"RLE8 with no data at all: every pixel index 0",
                     BuildBmp([] { BmpFields s = Rle8(2, 1, {}); s.palette = {B}; s.colours_used = 1; return s; }()),
                     Picture{2, 1, TPixelFormat::pf8bit, {B, B}}});
    {
        BmpFields s;
        s.width = 3;
        s.bits = 4;
        s.compression = 2;
        s.palette = Palette16();
        // The run of seven fills the row with 1, 2, 1 and drops the rest. The literal of five then
        // has its three bytes but not the padding byte, and no end marker follows.
        s.pixels = {7, 0x12, 0, 5, 0x34, 0x44, 0x40};
        cases.push_back({"RLE4 run past the row's end is clipped, a literal cut short ends it", BuildBmp(s),
                         Picture{3, 1, TPixelFormat::pf4bit, {R, G, R}}});
    }
    RunCases(cases);
}

// Reads the scan lines straight after loading, without PixelsOf, because the conversion there
// would replace the stored indices.
TEST(BmpReader, KeepsTheFilesOwnFormatInTheScanLines) {
    BmpFields s;
    s.width = 2;
    s.bits = 8;
    s.colours_used = 3;
    s.palette = {K, R, G};
    s.pixels = Rows({{2, 1}});
    const auto pal8 = BuildBmp(s);
    TBitmap indexed;
    indexed.LoadFromMemory(pal8.data(), pal8.size());
    EXPECT_EQ(indexed.ScanLine(0)[0], 2);
    EXPECT_EQ(indexed.ScanLine(0)[1], 1);
    // The file stores three entries, but the loaded palette has the full 256 of an 8-bit format,
    // so every possible index byte has an entry.
    ASSERT_EQ(indexed.Palette().size(), 256u);
    EXPECT_EQ(indexed.Palette()[2], G);

    const auto rgb24 = BuildBmp(Rgb24());
    TBitmap truecolour;
    truecolour.LoadFromMemory(rgb24.data(), rgb24.size());
    const std::uint8_t* row = truecolour.ScanLine(0);
    // Compares only the six pixel bytes, still blue first as in the file, and leaves out the row
    // padding.
    EXPECT_EQ(std::vector<std::uint8_t>(row, row + 6), (std::vector<std::uint8_t>{0, 0, 255, 0, 255, 0}));
    EXPECT_TRUE(truecolour.Palette().empty());
}

TEST(BmpReader, SixteenAndThirtyTwoBitsKeepRawPixelsAndTheirMasks) {
    BmpFields s;
    s.bits = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    // One pixel, 0x1234 in little-endian order, and two padding bytes. The raw bytes must survive
    // loading, so the masks have to be kept beside them for a later conversion.
    s.pixels = {0x34, 0x12, 0, 0};
    const auto file = BuildBmp(s);
    TBitmap bitmap;
    bitmap.LoadFromMemory(file.data(), file.size());
    EXPECT_EQ(bitmap.ScanLine(0)[0], 0x34);
    EXPECT_EQ(bitmap.ScanLine(0)[1], 0x12);
    EXPECT_EQ(bitmap.BitFields(), (platform::TBitFields{0xF800, 0x07E0, 0x001F}));
    // The row takes four bytes in the file, but the reported length covers only the single
    // two-byte pixel.
    EXPECT_EQ(bitmap.ScanLineBytes(), 2u);
}

// The default bound: 256 MiB at four bytes a pixel, each side at most 65535 pixels.
TEST(BmpReader, DefaultBoundAdmitsCameraFramesButNotGiantPictures) {
    struct Row {
        std::int64_t width, height;
        bool admitted;
    };
    // The byte bound is inclusive: 8192 x 8192 x 4 meets it exactly and one more row exceeds it.
    // The last two rows are tiny in bytes and fail on one side alone.
    const Row rows[] = {
        {320, 240, true},       {3840, 2160, true},    {8192, 8192, true},  // 268435456 bytes exactly
        {8192, 8193, false},    {16384, 16384, false}, {65535, 1024, true},  // 268431360 bytes
        {65535, 1025, false},   {65536, 1, false},     {1, 65536, false},
    };
    // Calls the size check directly, so the giant pictures need neither a file nor an allocation.
    for (const Row& row : rows) {
        EXPECT_EQ(platform::detail::WithinLimits(row.width, row.height, platform::TBmpLimits{}), row.admitted)
            << row.width << " x " << row.height;
    }
}

TEST(BmpReader, HonoursTighterLimits) {
    platform::TBmpLimits limits;
    // The bound counts four bytes a pixel even for these 8-bit files: 10 x 10 uses exactly 400 and
    // is admitted, while 10 x 11 needs 440 and is refused.
    limits.max_bytes = 400;  // 100 pixels
    TBitmap bitmap;
    const auto ten_by_ten = BuildBmp(Rle8(10, 10, {0, 1}));
    EXPECT_NO_THROW(bitmap.LoadFromMemory(ten_by_ten.data(), ten_by_ten.size(), limits));
    const auto ten_by_eleven = BuildBmp(Rle8(10, 11, {0, 1}));
    EXPECT_THROW(bitmap.LoadFromMemory(ten_by_eleven.data(), ten_by_eleven.size(), limits), platform::EInvalidGraphic);
    // Restores the default byte bound first, so that the width of 10 against a limit of 9 is the
    // only reason for the next refusal.
    limits = platform::TBmpLimits{};
    limits.max_width = 9;
    EXPECT_THROW(bitmap.LoadFromMemory(ten_by_ten.data(), ten_by_ten.size(), limits), platform::EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 10);  // the refused loads left the first picture
}

}  // namespace
