// The public BMP Suite, where a copy of it lies beside the project (tests/graphics/CMakeLists.txt
// registers this test only then): every good file loads and matches its reference picture;
// every questionable and bad file is either refused or loaded as our reader's policy says, and
// none of them makes the reader read or write outside its buffers (run this under ASan).
// Qt decodes the reference PNGs. The fixtures of our own (BmpFixtureTest) check the same
// kinds of file in every clone.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "tests/graphics/BmpChecks.h"

namespace {

namespace fs = std::filesystem;
using platform::TBitmap;
using platform::TPixelFormat;
using changecam_test::Compare;
using changecam_test::LoadAndWalk;

// The build supplies the folder. The bitmaps lie in g, q, b and x below it, and the reference
// pictures in html.
const fs::path kSuite = CHANGECAM_BMPSUITE_DIR;

// One row per file, with both names given without folder or extension. Several bitmaps may name
// the same picture, as pal8, pal8rle and pal8topdown do, because they store one image in different
// ways.
struct GoodFile {
    const char* bmp;
    const char* png;
    // The format the bitmap must have right after loading: a load keeps the depth of the file, and
    // pal8rle, for example, still gives pf8bit.
    TPixelFormat format;
};

TEST(BmpSuite, EveryGoodFileMatchesItsReference) {
    const std::vector<GoodFile> files = {
        {"pal1", "pal1", TPixelFormat::pf1bit},          {"pal1wb", "pal1", TPixelFormat::pf1bit},
        {"pal1bg", "pal1bg", TPixelFormat::pf1bit},      {"pal4", "pal4", TPixelFormat::pf4bit},
        {"pal4gs", "pal4gs", TPixelFormat::pf4bit},      {"pal4rle", "pal4", TPixelFormat::pf4bit},
        {"pal8", "pal8", TPixelFormat::pf8bit},          {"pal8-0", "pal8", TPixelFormat::pf8bit},
        {"pal8gs", "pal8gs", TPixelFormat::pf8bit},      {"pal8rle", "pal8", TPixelFormat::pf8bit},
        {"pal8w126", "pal8w126", TPixelFormat::pf8bit},  {"pal8w125", "pal8w125", TPixelFormat::pf8bit},
        {"pal8w124", "pal8w124", TPixelFormat::pf8bit},  {"pal8topdown", "pal8", TPixelFormat::pf8bit},
        {"pal8nonsquare", "pal8nonsquare-e", TPixelFormat::pf8bit},
        {"pal8os2", "pal8", TPixelFormat::pf8bit},       {"pal8v4", "pal8", TPixelFormat::pf8bit},
        {"pal8v5", "pal8", TPixelFormat::pf8bit},        {"rgb16", "rgb16", TPixelFormat::pf16bit},
        {"rgb16bfdef", "rgb16", TPixelFormat::pf16bit},  {"rgb16-565", "rgb16-565", TPixelFormat::pf16bit},
        {"rgb16-565pal", "rgb16-565", TPixelFormat::pf16bit},
        {"rgb24", "rgb24", TPixelFormat::pf24bit},       {"rgb24pal", "rgb24", TPixelFormat::pf24bit},
        {"rgb32", "rgb24", TPixelFormat::pf32bit},       {"rgb32bfdef", "rgb24", TPixelFormat::pf32bit},
        {"rgb32bf", "rgb24", TPixelFormat::pf32bit},
    };
    // Counting the folder finds a bitmap that has no row in the table. The opposite case, a row
    // without its file, fails in the loop when the load raises.
    std::size_t on_disk = 0;
    for (const auto& entry : fs::directory_iterator(kSuite / "g")) {
        on_disk += entry.path().extension() == ".bmp" ? std::size_t{1} : std::size_t{0};
    }
    EXPECT_EQ(files.size(), on_disk) << "every good file has a row here";
    for (const GoodFile& f : files) {
        SCOPED_TRACE(f.bmp);
        TBitmap bitmap;
        // A load that raises ends the whole test here, since the checks below would only describe
        // an empty bitmap; the trace names the file.
        ASSERT_NO_THROW(bitmap.LoadFromFile((kSuite / "g" / (std::string(f.bmp) + ".bmp")).string()));
        EXPECT_EQ(bitmap.PixelFormat(), f.format);
        // Compare returns an empty string for a match, and otherwise a text that the failure
        // message shows, with the first differing pixel. A reference that cannot be read also
        // gives a text, so a missing picture does not pass. It takes the bitmap by value, so its
        // conversion to pf24bit leaves this one alone.
        EXPECT_EQ(Compare(bitmap, kSuite / "html" / (std::string(f.png) + ".png")), "");
    }
}

// What our policy gives for each questionable and bad file: refused, or loaded; a loaded
// file with a reference picture in the suite must match it.
struct OtherFile {
    // False means refused with EInvalidGraphic. LoadAndWalk catches no other exception, so a
    // different error fails the test even for a file that should be refused.
    bool loads;
    const char* png;  // "" where there is none to match, or several renderings are allowed
};

TEST(BmpSuite, QuestionableAndBadFilesGiveWhatThePolicySays) {
    // The key is the folder and the name without extension. Three kinds of row occur: q/rgb24png
    // must be refused; b/badrle must load, but its picture is not compared; q/pal8offs must load
    // and match pal8. A change in what the reader accepts needs a change to the row here.
    const std::map<std::string, OtherFile> files = {
        {"q/pal1huffmsb", {false, ""}},          {"q/pal1p1", {true, "pal1p1"}},
        {"q/pal2", {false, ""}},                 {"q/pal2color", {false, ""}},
        {"q/pal4rlecut", {true, "pal4rlecut-0"}}, {"q/pal4rletrns", {true, "pal4rletrns-0"}},
        {"q/pal8offs", {true, "pal8"}},          {"q/pal8os2-hs", {true, "pal8"}},
        {"q/pal8os2-sz", {true, "pal8"}},        {"q/pal8os2sp", {true, "pal8"}},
        {"q/pal8os2v2-16", {true, "pal8"}},      {"q/pal8os2v2-40sz", {true, "pal8"}},
        {"q/pal8os2v2-sz", {true, "pal8"}},      {"q/pal8os2v2", {true, "pal8"}},
        {"q/pal8oversizepal", {true, "pal8"}},   {"q/pal8rlecut", {true, "pal8rlecut-0"}},
        {"q/pal8rletrns", {true, "pal8rletrns-0"}}, {"q/rgb16-231", {true, "rgb16-231"}},
        {"q/rgb16-3103", {true, "rgb16-3103"}},  {"q/rgb16faketrns", {true, "rgb16"}},
        {"q/rgb24jpeg", {false, ""}},            {"q/rgb24largepal", {true, "rgb24"}},
        {"q/rgb24lprof", {true, "rgb24"}},       {"q/rgb24png", {false, ""}},
        {"q/rgb24prof", {true, "rgb24"}},        {"q/rgb24prof2", {true, ""}},
        {"q/rgb24rle24", {false, ""}},           {"q/rgb32-111110", {true, ""}},
        {"q/rgb32-7187", {true, ""}},            {"q/rgb32-xbgr", {true, "rgb24"}},
        {"q/rgb32fakealpha", {true, "rgb24"}},   {"q/rgb32h52", {true, "rgb24"}},
        {"q/rgba16-1924", {true, ""}},           {"q/rgba16-4444", {true, ""}},
        {"q/rgba16-5551", {true, ""}},           {"q/rgba32-1", {true, ""}},
        {"q/rgba32-1010102", {true, ""}},        {"q/rgba32-2", {true, ""}},
        {"q/rgba32-61754", {true, ""}},          {"q/rgba32-81284", {true, ""}},
        {"q/rgba32abf", {true, ""}},             {"q/rgba32h56", {true, ""}},
        {"q/rgba64", {false, ""}},
        {"b/badbitcount", {false, ""}},          {"b/badbitssize", {true, ""}},
        {"b/baddens1", {true, ""}},              {"b/baddens2", {true, ""}},
        {"b/badfilesize", {true, ""}},           {"b/badheadersize", {false, ""}},
        {"b/badpalettesize", {true, ""}},        {"b/badplanes", {true, ""}},
        {"b/badrle", {true, ""}},                {"b/badrle4", {true, ""}},
        {"b/badrle4bis", {true, ""}},            {"b/badrle4ter", {true, ""}},
        {"b/badrlebis", {true, ""}},             {"b/badrleter", {true, ""}},
        {"b/badwidth", {false, ""}},             {"b/pal8badindex", {true, ""}},
        {"b/reallybig", {false, ""}},            {"b/rgb16-880", {true, "rgb16-880"}},
        {"b/rletopdown", {false, ""}},           {"b/shortfile", {false, ""}},
        {"x/ba-bm", {false, ""}},
    };
    std::size_t seen = 0;
    for (const char* folder : {"q", "b", "x"}) {
        for (const auto& entry : fs::directory_iterator(kSuite / folder)) {
            // Files of other kinds in these folders are passed over and not counted.
            if (entry.path().extension() != ".bmp") {
                continue;
            }
            // The stem drops the extension, so pal1p1.bmp in folder q looks up "q/pal1p1".
            const std::string name = std::string(folder) + "/" + entry.path().stem().string();
            SCOPED_TRACE(name);
            ++seen;
            const auto row = files.find(name);
            // This has to be an ASSERT: the lines below use row->second, which must not be read
            // through the end iterator.
            ASSERT_NE(row, files.end()) << "no row for this file";
            // A new bitmap for each file, so that a refused load leaves nothing from the file
            // before it to compare.
            TBitmap bitmap;
            // Besides giving the answer, LoadAndWalk converts a copy to pf24bit and reads every
            // byte of it, so files without a reference are exercised too. EXPECT lets the loop go
            // on to the other files after a wrong answer.
            EXPECT_EQ(LoadAndWalk(entry.path(), bitmap), row->second.loads);
            // Tests the first character, so an empty name skips the comparison. If a file that
            // should load was refused, the bitmap is still empty and Compare adds a size mismatch
            // as a second failure.
            if (row->second.loads && *row->second.png != '\0') {
                EXPECT_EQ(Compare(bitmap, kSuite / "html" / (std::string(row->second.png) + ".png")), "");
            }
        }
    }
    // Every bitmap counted had a row of its own, so equal totals mean that no row is left without
    // its file.
    EXPECT_EQ(seen, files.size());
}

}  // namespace
