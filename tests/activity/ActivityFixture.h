#pragma once
// The activity window's tests' fixture: the real main window on virtual time with a block
// moving across both cameras, and the event list as a user sees and reads it.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include "activity/ActivityWindow.h"
#include "activity/ChangeEvent.h"
#include "activity/EventRowDelegate.h"
#include "activity/EventRows.h"
#include "activity/EventStrip.h"
#include "activity/Thumbnail.h"
#include "detect/BuildChangeMask.h"
#include "platform/language/Language.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PreviewFrames.h"

namespace activity_test {

using activity::ActivityWindow;

// The thumbnails of a row as the list shows them on the screen.
inline QImage ShownThumbnails(const activity::EventStrip* list, int row) {
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    const QPoint at = list->viewport()->mapTo(list->window(), rect.topLeft()) +
                      QPoint(activity::EventRowDelegate::kMargin, activity::EventRowDelegate::kMargin);
    return list->screen()
        ->grabWindow(list->window()->winId(), at.x(), at.y(), activity::EventRows::kThumbsWidth, activity::EventRows::kThumbHeight)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The mask the event's tick made, by the detection's own rule from the frame and background
// the event holds.
inline platform::TBitmap TickMask(const activity::ChangeEvent& event) {
    platform::TBitmap mask(*event.frame);
    changecam::BuildCountedChangeMask(*event.background, mask, event.threshold);
    return mask;
}

// An event's frame and mask made small, side by side as a row or the large view shows them.
inline QImage ThumbnailsOf(const activity::ChangeEvent& event, int width = activity::EventRows::kThumbWidth,
                    int height = activity::EventRows::kThumbHeight, int gap = activity::EventRows::kGap) {
    QImage both(2 * width + gap, height, QImage::Format_RGB32);
    both.fill(Qt::magenta);
    activity::ThumbnailInto(*event.frame, both, 0, width, height);
    activity::ThumbnailInto(TickMask(event), both, width + gap, width, height);
    return both;
}

// Pixels that differ, the gap between the thumbnails left out.
inline int DifferentPixels(const QImage& shown, const QImage& expected) {
    if (shown.size() != expected.size()) return -1;
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) differ += expected.pixel(x, y) != qRgb(255, 0, 255) && shown.pixel(x, y) != expected.pixel(x, y);
    }
    return differ;
}

class Activity : public AppFixture {
protected:
    Activity() { sources.picture = testing_support::MovingBlock; }
    // English as the program puts it in place for every locale but Chinese: "1 sample" and
    // "2 samples" are its plural forms.
    platform::Translation english{*QCoreApplication::instance(), QLocale::c()};
    void Detecting() { StartDetecting(20); }
    // The window refreshes what shows both cameras by a posted call, which the program's event
    // loop delivers after each tick.
    void Advance(std::int64_t ms) {
        AppFixture::Advance(ms);
        QCoreApplication::sendPostedEvents();
    }
    ActivityWindow* OpenByMenu(platform::TImage* view) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), view->Widget()->mapToGlobal(QPoint(20, 20)));
        QApplication::sendEvent(view->Widget(), &click);
        QMenu* menu = form->Activity().ContextMenu();
        if (!menu) return nullptr;
        auto* open = menu->findChild<QAction*>(QStringLiteral("OpenActivity"));
        if (!open) return nullptr;
        open->trigger();
        menu->close();
        return form->Activity().Window();
    }
    // A widget's description as a screen reader reads it.
    static QString Described(QWidget* widget) {
        QAccessibleInterface* seen = QAccessible::queryAccessibleInterface(widget);
        return seen ? seen->text(QAccessible::Description) : QString();
    }
    // A row's text as the list gives it to a screen reader.
    static QString Row(const activity::EventStrip* list, int row) { return list->model()->index(row, 0).data().toString(); }
    static int Rows(const activity::EventStrip* list) { return list->model()->rowCount(); }
    // A user's click on a row of the list.
    static void ClickRow(activity::EventStrip* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    // A user's move of a slider: through Qt, as a drag or a key would.
    void Drag(platform::TTrackBar* slider, int to) { static_cast<QSlider*>(slider->Widget())->setValue(to); }
};

}  // namespace activity_test
