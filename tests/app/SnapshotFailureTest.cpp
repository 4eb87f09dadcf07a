// A snapshot that cannot be written (a read-only folder, a full disk, a lost camera): the
// panel's status line says why, the view says its picture is of an old frame, no box comes at
// each tick, the old file stays whole, and all of it goes once a snapshot is written again.
#include <QImage>
#include <QWidget>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "platform/capture/CaptureMessages.h"
#include "platform/graphics/BmpWriter.h"
#include "tests/support/AppFixture.h"

namespace {

using namespace platform;
using testing_support::MovingBlock;

constexpr const char* kOldFrame = "Old frame: no new snapshot";

std::string ReadAll(const char* file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SnapshotFailure : public AppFixture {
protected:
    SnapshotFailure() {
        // Fails as the folder or the disk would while `refusal` is set; as root too, where a
        // read-only folder would not stop a write.
        capture.UseSnapshotWriter([this](const std::string& name, const std::vector<std::uint8_t>& bytes) {
            if (refusal) return refusal;
            return ReplaceFileAtomically(name, bytes.data(), bytes.size());
        });
        sources.picture = MovingBlock;
    }
    // Both cameras set up, their backgrounds captured and detection running, one tick done.
    void Detecting() {
        StartDetecting(20);
        Advance(1000);
    }
    std::string StatusLine(WindowHandle handle) {
        const CaptureWindow* window = capture.Find(handle);
        return window ? window->SaveProblem() : "no capture window";
    }
    void ExpectAllSaid(const std::string& one, const std::string& two) {
        EXPECT_EQ(StatusLine(CaptureWnd1), one);
        EXPECT_EQ(StatusLine(CaptureWnd2), two);
        const std::string note = one.empty() ? "" : kOldFrame;
        EXPECT_EQ(form->Image1->Note(), note);
        EXPECT_EQ(form->Image2->Note(), note);
    }
    // Red pixels on the view's top rows: the note, since a mask is black and white.
    static int RedAtTheTop(TImage* view) {
        const QImage shown = view->Widget()->grab().toImage();
        int red = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < shown.width(); ++x) red += qRed(shown.pixel(x, y)) > 200 && qGreen(shown.pixel(x, y)) < 80;
        }
        return red;
    }
    std::vector<std::uint8_t> Mask(TImage* view) {
        const TBitmap& mask = view->Picture().Bitmap();
        return {mask.ScanLine(120), mask.ScanLine(120) + mask.ScanLineBytes()};
    }

    std::error_code refusal;
};

struct FailureRow {
    int line;
    const char* cause;
    std::errc refusal;  // a write refused so; or none with a lost camera
    bool lost;
    std::string why1;  // what camera 1's status line then says
    std::string why2;
};

TEST_F(SnapshotFailure, IsSaidAtEachTickWithoutABoxAndGoesOnceASnapshotIsWritten) {
    const FailureRow rows[] = {
        {__LINE__, "read-only folder", std::errc::read_only_file_system, false,
         "Snapshot not saved: place1.bmp: Read-only file system", "Snapshot not saved: place2.bmp: Read-only file system"},
        {__LINE__, "full disk", std::errc::no_space_on_device, false,
         "Snapshot not saved: place1.bmp: No space left on device",
         "Snapshot not saved: place2.bmp: No space left on device"},
        {__LINE__, "folder without write permission", std::errc::permission_denied, false,
         "Snapshot not saved: place1.bmp: Permission denied", "Snapshot not saved: place2.bmp: Permission denied"},
        {__LINE__, "lost camera", std::errc{}, true, "Snapshot not saved: no new frame",
         "Snapshot not saved: no new frame"},
    };
    Detecting();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    for (const FailureRow& row : rows) {
        SCOPED_TRACE(row.cause);
        ExpectAllSaid("", "");
        const std::string file1 = ReadAll("place1.bmp");
        const std::string file2 = ReadAll("place2.bmp");

        if (row.lost) {
            sources.live = false;
        } else {
            refusal = std::make_error_code(row.refusal);
        }
        Advance(1000);
        ExpectAllSaid(row.why1, row.why2);
        EXPECT_GT(RedAtTheTop(form->Image1), 20) << "the view does not show its note";
        const std::vector<std::uint8_t> frozen = Mask(form->Image1);
        Advance(1000);
        ExpectAllSaid(row.why1, row.why2);
        EXPECT_EQ(Mask(form->Image1), frozen) << "the mask is not of the old file";
        EXPECT_TRUE(boxes.shown().empty()) << "a box at a tick: " << boxes.texts()[0];
        EXPECT_EQ(ReadAll("place1.bmp"), file1);
        EXPECT_EQ(ReadAll("place2.bmp"), file2);

        sources.live = true;
        refusal.clear();
        Advance(1000);
        ExpectAllSaid("", "");
        EXPECT_EQ(RedAtTheTop(form->Image1), 0);
        EXPECT_NE(ReadAll("place1.bmp"), file1);
        EXPECT_NE(Mask(form->Image1), frozen);
    }
}

// A background captured from files that could not be written afresh is of old frames too.
TEST_F(SnapshotFailure, ABackgroundOfAnOldFrameIsSaid) {
    Detecting();
    refusal = std::make_error_code(std::errc::no_space_on_device);
    form->Button2->Click();
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    EXPECT_EQ(form->Image1->Note(), kOldFrame);
    EXPECT_EQ(form->Image2->Note(), kOldFrame);
    refusal.clear();
    form->Button2->Click();
    EXPECT_EQ(form->Image1->Note(), "");
    EXPECT_EQ(form->Image2->Note(), "");
}

// Camera 2 never set up: each tick masks the file an earlier run left, and its view says so.
TEST_F(SnapshotFailure, WithoutACaptureWindowTheMaskIsOfTheFileOnDiskAndSaysSo) {
    TBitmap left_over;
    left_over.SetSize(320, 240);
    ASSERT_TRUE(SaveToFile(left_over, "place2.bmp"));
    form->Button1->Click();
    form->Button2->Click();
    form->Button3->Click();
    Advance(1000);
    ASSERT_TRUE(boxes.shown().empty()) << boxes.texts()[0];
    EXPECT_EQ(form->Image1->Note(), "");
    EXPECT_EQ(form->Image2->Note(), kOldFrame);
}

// The real writer, no seam: a folder that is not there says why in the system's words.
TEST_F(SnapshotFailure, TheStatusLineGivesTheSystemsReason) {
    capture.UseSnapshotWriter([](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return ReplaceFileAtomically(name, bytes.data(), bytes.size());
    });
    std::ofstream("not-a-folder") << "x";
    form->Button1->Click();
    const LPARAM name = reinterpret_cast<LPARAM>("not-a-folder/place1.bmp");
    ASSERT_EQ(windows.SendMessageA(CaptureWnd1, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
    EXPECT_EQ(windows.SendMessageA(CaptureWnd1, WM_CAP_FILE_SAVEDIBA, 0, name), 0);
    EXPECT_EQ(StatusLine(CaptureWnd1), "Snapshot not saved: not-a-folder/place1.bmp: Not a directory");
    ASSERT_EQ(windows.SendMessageA(CaptureWnd1, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0), 1);
    EXPECT_EQ(windows.SendMessageA(CaptureWnd1, WM_CAP_FILE_SAVEDIBA, 0, reinterpret_cast<LPARAM>("place1.bmp")), 1);
    EXPECT_EQ(StatusLine(CaptureWnd1), "");
}

}  // namespace
