// The activity window beside the real main window, on virtual time: opened from the views'
// context menu and by its shortcut, the share of both cameras, the threshold preview while a
// slider moves, the events, and the pictures' problems said in the window.
#include <QAction>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QSizePolicy>
#include <QMenu>
#include <QSlider>
#include <QTest>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "activity/ActivityMonitor.h"
#include "activity/ActivityWindow.h"
#include "activity/BoxText.h"
#include "activity/CameraBox.h"
#include "activity/EventList.h"
#include "activity/EventOptions.h"
#include "activity/PreviewPicture.h"
#include "activity/EventRowDelegate.h"
#include "activity/EventRows.h"
#include "activity/EventStrip.h"
#include "activity/StripChart.h"
#include "activity/Thumbnail.h"
#include "detect/BuildChangeMask.h"
#include "platform/language/Language.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PreviewFrames.h"
#include "tests/activity/ActivityFixture.h"

namespace {

using activity::ActivityWindow;
using activity_test::Activity;
using activity_test::DifferentPixels;
using activity_test::ShownThumbnails;
using activity_test::ThumbnailsOf;

// Every open, read or write of a file in a folder from now on, as the kernel sees it.
class FileWatch {
public:
    explicit FileWatch(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CREATE | IN_MOVED_TO);
    }
    ~FileWatch() { ::close(fd_); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;
    // The names touched since the last call.
    std::vector<std::string> Touched() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) return names;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                names.emplace_back(event->len ? event->name : "(the folder)");
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

// The pixels of `chart` on the screen: the window's backing store, which a tick repaints only
// in part.
QImage OnScreen(const QWidget* chart) {
    const QPoint at = chart->mapTo(chart->window(), QPoint(0, 0));
    return chart->screen()
        ->grabWindow(chart->window()->winId(), at.x(), at.y(), chart->width(), chart->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Pixels of a widget on the screen that differ from the widget drawn whole; -1 for a size apart.
int DifferentFromWhole(QWidget* widget) {
    const QImage shown = OnScreen(widget);
    const QImage whole = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != whole.size()) return -1;
    int differ = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) differ += shown.pixel(x, y) != whole.pixel(x, y);
    }
    return differ;
}


TEST_F(Activity, TheContextMenuOfEitherViewOpensTheWindowAndClosingItChangesNothing) {
    EXPECT_EQ(form->Activity().Window(), nullptr);
    ActivityWindow* window = OpenByMenu(form->Image2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(OpenByMenu(form->Image1), window) << "the same window opens again";
    EXPECT_TRUE(window->isVisible());
    window->close();
    // The main window goes on as before: detection runs, nothing else opened.
    Detecting();
    Advance(2000);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Image1->Picture().Empty());
    // What came while it was closed shows when it opens again, newest first: the second tick
    // (2.08 %) above the first (1.04 %).
    ASSERT_EQ(OpenByMenu(form->Image2), window);
    activity::EventStrip* list = window->Events()->List();
    ASSERT_EQ(Rows(list), 4);
    EXPECT_TRUE(Row(list, 0).endsWith(QStringLiteral("camera 2  2.08 %"))) << Row(list, 0).toStdString();
    EXPECT_TRUE(Row(list, 1).endsWith(QStringLiteral("camera 1  2.08 %")));
    EXPECT_TRUE(Row(list, 3).endsWith(QStringLiteral("camera 1  1.04 %")));
    EXPECT_EQ(window->Camera(1)->Share()->Text(), QStringLiteral("Changed: 2.08 %"));
}

// Under Chinese the window, its chart and its list of events read in Chinese, counts and
// shares with their figures.
TEST_F(Activity, TheWindowSpeaksTraditionalChineseWhenTheLocaleAsks) {
    platform::Translation chinese{*QCoreApplication::instance(), QLocale(QStringLiteral("zh_TW"))};
    ASSERT_TRUE(chinese.Loaded());
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    Detecting();
    Advance(1000);
    EXPECT_EQ(window->windowTitle().toStdString(), "changecam 活動");
    EXPECT_EQ(window->Camera(1)->Share()->Text().toStdString(), "變化：1.04 %");
    EXPECT_TRUE(Described(window->Chart()).contains(QStringLiteral("攝影機 1：變化 1.04 %，水準 1.00 %，1 個樣本; ")))
        << Described(window->Chart()).toStdString();
    EXPECT_TRUE(window->Events()->List()->accessibleDescription().startsWith(QStringLiteral("2 個事件，最新 ")))
        << window->Events()->List()->accessibleDescription().toStdString();
}

TEST_F(Activity, TheShortcutOpensTheWindow) {
    QWidget* main = form->Client()->window();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::keyClick(main, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(form->Activity().Window(), nullptr);
    EXPECT_TRUE(form->Activity().Window()->isVisible());
}

TEST_F(Activity, TheWindowShowsBothCamerasShareTheirThresholdsAndTheEvents) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    Detecting();
    form->TrackBar2->SetPosition(25);
    Advance(1000);
    // The block moved 10 pixels: 2 x 10 x 40 white pixels of 320 x 240 on each camera.
    for (int camera = 1; camera <= 2; ++camera) {
        EXPECT_EQ(window->Camera(camera)->Share()->Text(), QStringLiteral("Changed: 1.04 %")) << camera;
    }
    EXPECT_TRUE(Described(window->Chart()).contains(QStringLiteral("camera 1: 1.04 % changed, level 1.00 %, 1 sample;")))
        << Described(window->Chart()).toStdString();
    EXPECT_TRUE(Described(window->Chart()).contains(QStringLiteral("camera 2: 1.04 % changed")));
    activity::EventStrip* list = window->Events()->List();
    ASSERT_EQ(Rows(list), 2);
    EXPECT_TRUE(Row(list, 0).endsWith(QStringLiteral("camera 2  1.04 %"))) << Row(list, 0).toStdString();
    EXPECT_TRUE(Row(list, 1).endsWith(QStringLiteral("camera 1  1.04 %")));
    // On the screen: frame and mask side by side with a clear gap of the list's background,
    // the mask only black and white.
    QApplication::processEvents();
    const QImage pair = ShownThumbnails(list, 0);
    EXPECT_EQ(DifferentPixels(pair, ThumbnailsOf(form->Activity().Monitor().Events()[0])), 0);
    const QRgb base = list->palette().color(QPalette::Base).rgb();
    int white = 0;
    for (int y = 0; y < pair.height(); ++y) {
        EXPECT_EQ(pair.pixel(65, y), base) << y;
        for (int x = 68; x < pair.width(); ++x) {
            const QRgb pixel = pair.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
            white += pixel == qRgb(255, 255, 255);
        }
    }
    EXPECT_GT(white, 0);

    // The block has moved on 10 more pixels from where the backgrounds saw it: 2.08 %. With
    // camera 2's level above that, only camera 1's tick is an event.
    window->Camera(2)->Level()->setValue(2.5);
    Advance(1000);
    ASSERT_EQ(Rows(list), 3);
    EXPECT_TRUE(Row(list, 0).endsWith(QStringLiteral("camera 1  2.08 %")));
    EXPECT_EQ(window->Camera(2)->Share()->Text(), QStringLiteral("Changed: 2.08 %"));
    EXPECT_TRUE(Described(window->Chart()).contains(QStringLiteral("camera 2: 2.08 % changed, level 2.50 %, 2 samples")))
        << Described(window->Chart()).toStdString();

    QApplication::processEvents();
    ClickRow(list, 2);
    EXPECT_FALSE(window->Events()->Large()->pixmap().isNull());
    EXPECT_TRUE(window->Events()->Large()->accessibleDescription().endsWith(QStringLiteral("camera 1  1.04 %")));
    EXPECT_TRUE(boxes.shown().empty());
}

// Rows keep their pictures when new events come in above them and old ones drop off below:
// after more events than the list keeps, scrolled down and up again, every row shown on the
// screen is its own event's, and a clicked row stays the large view's while events come in.
TEST_F(Activity, EveryRowShownAndClickedIsItsOwnEventAfterManyEventsAndAScroll) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    activity::EventStrip* list = window->Events()->List();
    const auto& events = form->Activity().Monitor().Events();
    // Every row on the screen against the monitor's own list of events.
    const auto expect_rows_shown = [&](const char* when) {
        QApplication::processEvents();
        ASSERT_EQ(Rows(list), static_cast<int>(events.size())) << when;
        int shown = 0;
        for (int row = 0; row < Rows(list); ++row) {
            if (!list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0)))) continue;
            ++shown;
            EXPECT_EQ(Row(list, row), activity::EventLine(events[static_cast<std::size_t>(row)])) << when << ", row " << row;
            EXPECT_EQ(DifferentPixels(ShownThumbnails(list, row), ThumbnailsOf(events[static_cast<std::size_t>(row)])), 0)
                << when << ", row " << row;
        }
        EXPECT_GT(shown, 1) << when;
    };
    Detecting();
    for (int tick = 0; tick < 8; ++tick) {
        Advance(1000);
        QApplication::processEvents();  // the rows on top painted, as a user would see them come
    }
    expect_rows_shown("after 16 events");
    for (int tick = 0; tick < 24; ++tick) Advance(1000);
    ASSERT_GT(form->Activity().Monitor().EventsSeen(), activity::ActivityMonitor::kMaxEvents + 4);
    expect_rows_shown("after more events than the list keeps");
    list->scrollToBottom();
    expect_rows_shown("scrolled to the oldest");
    Advance(1000);
    expect_rows_shown("scrolled down, two more events");
    list->scrollToTop();
    expect_rows_shown("scrolled back to the newest");

    ClickRow(list, 3);
    const QString clicked = activity::EventLine(events[3]);
    EXPECT_EQ(window->Events()->Large()->accessibleDescription(), clicked);
    // The frame and the tick's mask, each 240 x 180 with a gap of 4.
    const auto large_shows = [&](const activity::ChangeEvent& event) {
        const QImage large = window->Events()->Large()->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        return DifferentPixels(large, ThumbnailsOf(event, 240, 180, 4)) == 0;
    };
    EXPECT_TRUE(large_shows(events[3]));
    const activity::ChangeEvent picked = events[3];
    Advance(1000);
    Advance(1000);
    QApplication::processEvents();
    EXPECT_EQ(window->Events()->Large()->accessibleDescription(), clicked) << "the large view changed with new events";
    EXPECT_TRUE(large_shows(picked));
    EXPECT_EQ(Row(list, list->currentIndex().row()), clicked) << "the selection left its event";
    ClickRow(list, 0);
    EXPECT_EQ(window->Events()->Large()->accessibleDescription(), activity::EventLine(events[0]));
    EXPECT_TRUE(large_shows(events[0]));
}

TEST_F(Activity, TheChartOnTheScreenIsTheChartDrawnWholeAfterEachTick) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    activity::StripChart* chart = window->Chart();
    // The clock is the wall clock's: put it at half past a minute, so that the ticks below
    // cross one whole minute, and no camera's line runs down a minute's grid line.
    const std::int64_t now = form->Activity().Monitor().NowUnixMs();
    Advance(((90'000 - now % 60'000) % 60'000));
    Detecting();
    // Ticks minutes apart move the lines, the time labels and, as the block goes on, the scale.
    for (int tick = 0; tick < 4; ++tick) {
        Advance(tick == 2 ? 47'000 : 1000);
        QApplication::processEvents();
        ASSERT_EQ(DifferentFromWhole(chart), 0) << "tick " << tick;
    }

    // Its grid: three share lines inside the frame, and a line at each whole minute of the
    // last ten with its time under it.
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb grid = qRgb(0xdc, 0xdc, 0xdc);
    const auto share_of_row = [&](int y) {
        int n = 0;
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == grid;
        return static_cast<double>(n) / image.width();
    };
    const auto share_of_column = [&](int x) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) n += image.pixel(x, y) == grid;
        return static_cast<double>(n) / image.height();
    };
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) rows += share_of_row(y) > 0.8;
    EXPECT_EQ(rows, 3);
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        if (share_of_column(x) > 0.6) columns.push_back(x);
    }
    EXPECT_EQ(columns.size(), 10u);
    for (const int x : columns) {
        int y = image.height() - 1;  // the frame's bottom, under the line's lowest pixel
        while (y > 0 && image.pixel(x, y - 1) != grid) --y;
        bool text = false;  // a dark pixel under the frame, about the line
        for (int dy = 2; dy < 16 && y + dy < image.height(); ++dy) {
            for (int dx = -12; dx <= 12; ++dx) text = text || qGray(image.pixel(std::clamp(x + dx, 0, image.width() - 1), y + dy)) < 100;
        }
        EXPECT_TRUE(text) << "no time under the line at " << x;
    }
}

// On a narrow chart a column holds more than a second, so some ticks add to the newest column
// without a scroll and repaint only the rows the lines changed. With the share jumping up and
// down at every tick, the segments and the newest samples' squares leave nothing behind; camera
// 2's line stays flat at the bottom, so that camera 1's alone tells what a tick repaints.
TEST_F(Activity, TheChartOnTheScreenIsTheChartDrawnWholeAfterTicksWithinAColumn) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    activity::StripChart* chart = window->Chart();
    chart->setFixedWidth(chart->minimumWidth());
    Detecting();
    form->TrackBar2->SetPosition(255);
    int unscrolled = 0;
    for (int tick = 0; tick < 16; ++tick) {
        form->TrackBar1->SetPosition(tick % 2 == 0 ? 20 : 255);
        const std::int64_t before = form->Activity().Monitor().NowUnixMs();
        Advance(1000);
        QApplication::processEvents();
        const std::int64_t span_ms = activity::ShareHistory::kSpanMs;
        const int width = chart->minimumWidth() - 68;  // the plot inside the chart's margins
        unscrolled += before * width / span_ms == form->Activity().Monitor().NowUnixMs() * width / span_ms;
        ASSERT_EQ(DifferentFromWhole(chart), 0) << "tick " << tick;
    }
    EXPECT_GE(unscrolled, 3) << "the ticks all scrolled the chart";
}

// The plot is kept between ticks and only scrolled and added to: after more than the chart's
// ten minutes of ticks, a gap in them, a change of scale, of level and of size, and while the
// lines' highest points leave it, what is on the screen is still what a chart that draws
// everything anew shows.
TEST_F(Activity, TheKeptChartIsTheChartDrawnFromScratchAfterManyTicks) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    activity::StripChart* chart = window->Chart();
    // The clock is the wall clock's: put it where, later on, a minute's time label leaves the
    // plot's left end between two of its scrolls, and the chart's run does not hang on when
    // the test runs.
    const std::int64_t now = form->Activity().Monitor().NowUnixMs();
    Advance(((100'000 - now % 600'000) % 600'000 + 600'000) % 600'000);
    Detecting();
    const auto same_as_anew = [&](int tick) {
        QApplication::processEvents();
        activity::StripChart anew(form->Activity().Monitor());
        anew.resize(chart->size());
        const QImage drawn = anew.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shown = OnScreen(chart);
        EXPECT_EQ(shown.size(), drawn.size());
        int differ = 0;
        for (int y = 0; y < std::min(shown.height(), drawn.height()); ++y) {
            for (int x = 0; x < std::min(shown.width(), drawn.width()); ++x) differ += shown.pixel(x, y) != drawn.pixel(x, y);
        }
        EXPECT_EQ(differ, 0) << "after tick " << tick;
    };
    for (int tick = 1; tick <= 660; ++tick) {
        Advance(1000);
        QApplication::processEvents();
        if (tick == 30) {
            // Nothing changes from now on: the first half minute's peaks leave the chart at the
            // ten minutes' end, at the same scale.
            form->TrackBar1->SetPosition(255);
            form->TrackBar2->SetPosition(255);
        }
        if (tick == 100) {
            // Three minutes without a tick: when the sample before them leaves at the ten
            // minutes' end, the long segment across them goes while the sample after is shown.
            form->Timer1->SetEnabled(false);
            Advance(180'000);
            form->Timer1->SetEnabled(true);
        }
        if (tick == 200) window->Camera(2)->Level()->setValue(6.0);  // the scale's top from 5 to 10
        if (tick == 300) window->Camera(1)->Level()->setValue(0.5);  // the same scale
        if (tick == 400) window->resize(window->width() - 131, window->height());
        if (tick % 97 == 0 || (tick >= 620 && tick <= 640) || tick == 660) same_as_anew(tick);
    }
    // The last ten minutes hold the ticks after the three minutes without one.
    EXPECT_EQ(form->Activity().Monitor().Camera(1).history.Samples().size(), 560u) << "the oldest samples dropped";
}

// The texts that change at ticks, on the screen, against labels of the same font, colour and
// place drawn over the box the standard way: the same pixels, so no patch of another shade
// shows where a text widget paints the box's interior itself.
TEST_F(Activity, TheChangingTextsLookAsLabelsOnTheirBoxWould) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    Detecting();
    Advance(1000);
    QApplication::processEvents();
    for (int camera = 1; camera <= 2; ++camera) {
        activity::CameraBox* box = window->Camera(camera);
        for (activity::BoxText* text : {box->Share(), box->Threshold(), box->PreviewCaption()}) {
            ASSERT_FALSE(text->Text().isEmpty());
            const QImage shown = OnScreen(text);
            QSizePolicy keep_room = text->sizePolicy();
            keep_room.setRetainSizeWhenHidden(true);
            text->setSizePolicy(keep_room);
            text->hide();
            QLabel label(text->Text(), box);
            label.setFont(text->font());
            label.setGeometry(text->geometry());
            label.show();
            QApplication::processEvents();
            const QImage standard = OnScreen(&label);
            label.hide();
            text->show();
            ASSERT_EQ(shown.size(), standard.size());
            int differ = 0;
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    differ += shown.pixel(x, y) != standard.pixel(x, y);
                    colours.insert(shown.pixel(x, y));
                }
            }
            EXPECT_EQ(differ, 0) << "camera " << camera << ", '" << text->Text().toStdString() << "'";
            EXPECT_GT(colours.size(), 2) << "no text drawn: '" << text->Text().toStdString() << "'";
        }
    }
}

// A tick repaints the texts that changed and the previews, not the boxes behind them; a text
// that stayed the same is not painted again.
TEST_F(Activity, ATickRepaintsTheChangedTextsAloneNotTheBoxesBehindThem) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    Detecting();
    Advance(1000);
    QApplication::processEvents();
    std::array<testing_support::PaintCount, 2> boxes_painted;
    std::array<testing_support::PaintCount, 2> shares_painted;
    std::array<testing_support::PaintCount, 2> thresholds_painted;
    std::array<testing_support::PaintCount, 2> previews_painted;
    for (std::size_t i = 0; i < 2; ++i) {
        activity::CameraBox* box = window->Camera(static_cast<int>(i) + 1);
        box->installEventFilter(&boxes_painted[i]);
        box->Share()->installEventFilter(&shares_painted[i]);
        box->Threshold()->installEventFilter(&thresholds_painted[i]);
        box->Preview()->installEventFilter(&previews_painted[i]);
    }
    Advance(1000);  // the block moves on: 1.04 % becomes 2.08 %, the thresholds stay at 20
    QApplication::processEvents();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(window->Camera(static_cast<int>(i) + 1)->Share()->Text(), QStringLiteral("Changed: 2.08 %"));
        EXPECT_EQ(boxes_painted[i].paints, 0) << "camera " << i + 1;
        EXPECT_EQ(shares_painted[i].paints, 1) << "camera " << i + 1;
        EXPECT_EQ(thresholds_painted[i].paints, 0) << "camera " << i + 1;
        EXPECT_EQ(previews_painted[i].paints, 1) << "camera " << i + 1;
    }
}

TEST_F(Activity, TheSliderRedrawsThePreviewFromTheKeptFrameWithoutASnapshot) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    Detecting();
    Advance(1000);
    const auto shown_before = form->Image1->Picture().Bitmap();
    activity::CameraBox* one = window->Camera(1);
    EXPECT_EQ(one->Preview()->accessibleDescription(), QStringLiteral("At threshold 20: 1.04 % changed"));
    // At the tick the preview is the tick's own mask, the one the main window shows.
    const QImage preview = one->Preview()->Picture();
    int differ = 0;
    int white = 0;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            const int shown = shown_before.ScanLine(y * 240 / preview.height())[3 * (x * 320 / preview.width())];
            differ += qGray(preview.pixel(x, y)) != shown;
            white += shown == 255;
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(white, 0);

    FileWatch watch(cwd.path());
    const int drawn = one->PreviewsDrawn();
    // The scene's gray values sit well apart from the block's white: at 0 the whole noise of
    // the picture shows, at 255 nothing.
    Drag(form->TrackBar1, 0);
    EXPECT_EQ(one->PreviewsDrawn(), drawn + 1);
    const QString at_zero = one->Preview()->accessibleDescription();
    EXPECT_TRUE(at_zero.startsWith(QStringLiteral("At threshold 0: "))) << at_zero.toStdString();
    Drag(form->TrackBar1, 255);
    EXPECT_EQ(one->Preview()->accessibleDescription(), QStringLiteral("At threshold 255: 0.00 % changed"));
    Drag(form->TrackBar2, 0);
    EXPECT_TRUE(window->Camera(2)->Preview()->accessibleDescription().startsWith(QStringLiteral("At threshold 0: ")));
    EXPECT_EQ(one->PreviewsDrawn(), drawn + 2) << "camera 2's slider redrew camera 1's preview";

    EXPECT_EQ(watch.Touched(), std::vector<std::string>{}) << "a slider move touched a file";
    EXPECT_EQ(form->Label1->Caption(), "255");
    // The main window's view changes only at ticks.
    EXPECT_EQ(form->Image1->Picture().Bitmap().ScanLine(120)[3 * 45], shown_before.ScanLine(120)[3 * 45]);
    EXPECT_EQ(form->Image1->Picture().Bitmap().ScanLine(120)[3 * 45], 255);
    Advance(1000);
    EXPECT_EQ(form->Image1->Picture().Bitmap().ScanLine(120)[3 * 45], 0) << "the tick at 255 masked nothing";
}

TEST_F(Activity, PicturesOfEventsAreKeptOnlyWhenAskedAndTheirProblemsSaidInTheWindow) {
    const auto folder = cwd.path() / "events";
    std::filesystem::create_directory(folder);
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    activity::EventOptions* options = window->Options();
    EXPECT_FALSE(options->Keep()->isChecked());
    EXPECT_FALSE(options->Notify()->isChecked());
    options->Folder()->setText(QString::fromStdString(folder.string()));
    Detecting();
    Advance(1000);
    form->Activity().Pictures().WaitIdle();
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    options->Keep()->setChecked(true);
    Advance(1000);
    form->Activity().Pictures().WaitIdle();
    Advance(1000);  // the status line is brought up to date at the next tick
    form->Activity().Pictures().WaitIdle();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 4u);  // two ticks, two cameras
    for (const auto& name : names) EXPECT_TRUE(name.starts_with("camera1-") || name.starts_with("camera2-")) << name;
    EXPECT_TRUE(options->Status()->text().startsWith(QStringLiteral("Pictures kept: "))) << options->Status()->text().toStdString();

    form->Activity().Pictures().UseWriter([](const std::string&, const std::uint8_t*, std::size_t) {
        return std::make_error_code(std::errc::read_only_file_system);
    });
    Advance(1000);
    form->Activity().Pictures().WaitIdle();
    Advance(1000);
    EXPECT_TRUE(options->Status()->text().contains(QStringLiteral("Not kept: the folder cannot be written")))
        << options->Status()->text().toStdString();
    EXPECT_TRUE(boxes.shown().empty()) << "an error box opened";
    EXPECT_TRUE(form->Timer1->Enabled());
}

}  // namespace
