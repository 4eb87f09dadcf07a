// The event list as a user moves through it, on the real window with more events than fit:
// keys, the wheel and the scroll bar, a new font, and the rows as a screen reader reads them.
#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "activity/ActivityMonitor.h"
#include "activity/EventList.h"
#include "activity/EventRowDelegate.h"
#include "activity/EventRows.h"
#include "activity/EventStrip.h"
#include "tests/activity/ActivityFixture.h"

namespace {

using activity::EventLine;
using activity::EventStrip;
using activity_test::Activity;
using activity_test::ActivityWindow;
using activity_test::DifferentPixels;
using activity_test::ShownThumbnails;
using activity_test::ThumbnailsOf;

class EventStripTest : public activity_test::Activity {
protected:
    // The window open and the list full: more rows than its viewport shows.
    void SetUp() override {
        window = OpenByMenu(form->Image1);
        ASSERT_NE(window, nullptr);
        list = window->Events()->List();
        Detecting();
        for (int tick = 0; tick < 30; ++tick) Advance(1000);
        QApplication::processEvents();
        ASSERT_EQ(Rows(list), static_cast<int>(activity::ActivityMonitor::kMaxEvents));
        ASSERT_LT(RowsInView(), Rows(list)) << "the rows fit: nothing to move through";
        ASSERT_GT(RowsInView(), 2);
    }
    const std::deque<activity::ChangeEvent>& Events() const { return form->Activity().Monitor().Events(); }
    QModelIndex Index(int row) const { return list->model()->index(row, 0); }
    int RowsInView() const { return list->viewport()->height() / list->visualRect(Index(0)).height(); }
    bool Whole(int row) const { return list->viewport()->rect().contains(list->visualRect(Index(row))); }
    // The rows shown whole, from the top.
    std::vector<int> Shown() const {
        std::vector<int> rows;
        for (int row = 0; row < Rows(list); ++row) {
            if (Whole(row)) rows.push_back(row);
        }
        return rows;
    }
    // Each row shown whole on the screen is its own event's.
    void ExpectRowsShownAreTheirEvents(const char* when) {
        QApplication::processEvents();
        const std::vector<int> shown = Shown();
        ASSERT_GE(static_cast<int>(shown.size()), RowsInView() - 1) << when;
        for (const int row : shown) {
            EXPECT_EQ(DifferentPixels(ShownThumbnails(list, row), ThumbnailsOf(Events()[static_cast<std::size_t>(row)])), 0)
                << when << ", row " << row;
        }
    }
    // A pixel of a row's margin on the screen: the list's background, or the highlight on the
    // selected row.
    QRgb Margin(int row) const {
        const QPoint at = list->viewport()->mapTo(list->window(), list->visualRect(Index(row)).topLeft());
        return list->screen()->grabWindow(list->window()->winId(), at.x(), at.y(), 2, 2).toImage().pixel(1, 1);
    }
    // Notches of the wheel, down when positive.
    void Wheel(int notches) {
        const QPointF at = list->viewport()->rect().center();
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), {}, QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &wheel);
        }
        QApplication::processEvents();
    }

    activity::ActivityWindow* window = nullptr;
    EventStrip* list = nullptr;
};

// Up, Down, Page Up, Page Down, Home and End move the current row; it is scrolled into view,
// highlighted, and shown large beside the list.
TEST_F(EventStripTest, TheKeysMoveTheCurrentRowIntoViewAndTheLargeViewFollows) {
    ClickRow(list, 0);
    list->setFocus();
    const int page = RowsInView() - 1;  // a page keeps the row it leaves in view
    const int last = Rows(list) - 1;
    const QRgb base = list->palette().color(QPalette::Base).rgb();
    struct Move {
        Qt::Key key;
        const char* name;
        int row;
    };
    int before = 0;
    for (const Move move : {Move{Qt::Key_Up, "Up", 0}, Move{Qt::Key_Down, "Down", 1}, Move{Qt::Key_Down, "Down", 2},
                            Move{Qt::Key_Up, "Up", 1}, Move{Qt::Key_PageDown, "PageDown", 1 + page},
                            Move{Qt::Key_PageDown, "PageDown", 1 + 2 * page}, Move{Qt::Key_End, "End", last},
                            Move{Qt::Key_Down, "Down", last}, Move{Qt::Key_PageUp, "PageUp", last - page},
                            Move{Qt::Key_Home, "Home", 0}}) {
        QTest::keyClick(list, move.key);
        QApplication::processEvents();
        const char* key = move.name;
        ASSERT_EQ(list->currentIndex().row(), move.row) << key;
        EXPECT_TRUE(Whole(move.row)) << key << ": row " << move.row << " not in view";
        EXPECT_EQ(window->Events()->Large()->accessibleDescription(), EventLine(Events()[static_cast<std::size_t>(move.row)]))
            << key;
        EXPECT_NE(Margin(move.row), base) << key << ": row " << move.row << " not highlighted";
        if (before != move.row && Whole(before)) {
            EXPECT_EQ(Margin(before), base) << key << ": row " << before << " still highlighted";
        }
        before = move.row;
    }
    ExpectRowsShownAreTheirEvents("back at the top");
}

// The wheel scrolls the rows as the scroll bar does, down and back, and the scroll bar reaches
// the oldest row; the rows shown are their own events' all the way.
TEST_F(EventStripTest, TheWheelAndTheScrollBarMoveThroughAllTheRows) {
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(Shown().front(), 0);
    Wheel(1);
    const int after_one = Shown().front();
    EXPECT_GT(after_one, 0) << "the wheel did not scroll";
    ExpectRowsShownAreTheirEvents("one step of the wheel down");
    Wheel(2);
    EXPECT_GT(Shown().front(), after_one);
    ExpectRowsShownAreTheirEvents("three steps down");
    Wheel(-3);
    EXPECT_EQ(Shown().front(), 0) << "the wheel did not scroll back to the newest";
    ExpectRowsShownAreTheirEvents("back up");

    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_EQ(Shown().back(), Rows(list) - 1) << "the scroll bar's end does not show the oldest row";
    ExpectRowsShownAreTheirEvents("at the scroll bar's end");
    // New rows come in on top while the list is scrolled down: what is shown moves down.
    Advance(1000);
    ExpectRowsShownAreTheirEvents("scrolled down, two more events");
}

// A screen reader finds one child of the list a row, in the list's order, each reading its
// event's line where the row lies on the screen. (How new rows reach a screen reader, which
// Qt tells of them only while one listens, e2e_activity_menu sees over AT-SPI.)
TEST_F(EventStripTest, AScreenReaderReadsEveryRowWhereItIs) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->role(), QAccessible::List);
    EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("Change events"));
    const auto expect_rows = [&](const char* when) {
        ASSERT_EQ(reader->childCount(), Rows(list)) << when;
        for (int row = 0; row < Rows(list); ++row) {
            QAccessibleInterface* child = reader->child(row);
            ASSERT_NE(child, nullptr) << when << ", row " << row;
            EXPECT_EQ(child->text(QAccessible::Name), EventLine(Events()[static_cast<std::size_t>(row)])) << when << ", row " << row;
            const QRect rect = list->visualRect(Index(row));
            EXPECT_EQ(child->rect(), QRect(list->viewport()->mapToGlobal(rect.topLeft()), rect.size())) << when << ", row " << row;
        }
    };
    expect_rows("a full list");
    Wheel(1);
    expect_rows("scrolled");
}

// A new font: the rows are drawn again in it, and measured again, as wide as its widest line.
TEST_F(EventStripTest, ANewFontRedrawsAndRemeasuresTheRows) {
    const int before = window->Events()->Rows().Picture(0).width();
    QFont big = list->font();
    big.setPointSize(big.pointSize() * 3);
    window->setFont(big);
    QApplication::processEvents();
    ExpectRowsShownAreTheirEvents("in the new font");
    // The line on the screen is the row's picture made again in the new font.
    const QImage& picture = window->Events()->Rows().Picture(0);
    EXPECT_GT(picture.width(), before) << "the row's picture was not made again";
    const QPoint at = list->viewport()->mapTo(list->window(), list->visualRect(Index(0)).topLeft()) +
                      QPoint(activity::EventRowDelegate::kMargin, activity::EventRowDelegate::kMargin);
    const QImage shown = list->screen()
                             ->grabWindow(list->window()->winId(), at.x(), at.y(), picture.width(), picture.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, picture);

    // A strip narrower than its rows in the new font: as wide as the delegate measures them in
    // it, with a scroll bar across them.
    activity::EventRows rows;
    rows.TakeIn(Events(), Events().size());
    EventStrip strip;
    strip.setItemDelegate(new activity::EventRowDelegate(rows, &strip));
    strip.setModel(&rows);
    strip.resize(400, 300);
    strip.show();
    QApplication::processEvents();
    strip.setFont(big);
    QApplication::processEvents();
    QStyleOptionViewItem option;
    option.font = big;
    option.fontMetrics = QFontMetrics(big);
    const int width = strip.itemDelegate()->sizeHint(option, rows.index(0)).width();
    ASSERT_GT(width, strip.viewport()->width());
    EXPECT_EQ(strip.visualRect(rows.index(0)).width(), width);
    EXPECT_EQ(strip.horizontalScrollBar()->maximum(), width - strip.viewport()->width());
}

// With a few events the rows fit and the list has no scroll bar; once they do not, it has one.
TEST_F(Activity, TheListHasAScrollBarOnlyWhenTheRowsDoNotFit) {
    ActivityWindow* window = OpenByMenu(form->Image1);
    ASSERT_NE(window, nullptr);
    EventStrip* list = window->Events()->List();
    Detecting();
    Advance(1000);
    QApplication::processEvents();
    ASSERT_EQ(Rows(list), 2);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    for (int tick = 0; tick < 30; ++tick) Advance(1000);
    QApplication::processEvents();
    ASSERT_GT(Rows(list) * list->visualRect(list->model()->index(0, 0)).height(), list->viewport()->height());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
}

}  // namespace
