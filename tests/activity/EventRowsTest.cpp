// A row's picture is its frame's and its mask's thumbnails and its line drawn whole, on the
// list's background everywhere else; with no frame, the background in the frame's place.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <deque>
#include <memory>

#include "activity/EventRows.h"
#include "activity/Thumbnail.h"

namespace activity {
namespace {

platform::TBitmap Frame() {
    platform::TBitmap frame;
    frame.SetSize(320, 240);
    for (int y = 0; y < frame.Height(); ++y) {
        std::uint8_t* row = frame.ScanLine(y);
        for (int x = 0; x < 3 * frame.Width(); ++x) row[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
    }
    return frame;
}

// The row as it would be drawn by hand: the background, the two thumbnails, the line at once.
QImage Expected(const ChangeEvent& event, const QFont& look, QColor text, QColor base) {
    QFont font = look;
    font.setHintingPreference(QFont::PreferFullHinting);  // as the rows' pictures are drawn
    const QFontMetrics metrics(font);
    const QString line = EventLine(event);
    const int text_x = EventRows::kThumbsWidth + EventRows::kGap;
    QImage expected(text_x + metrics.horizontalAdvance(line), EventRows::kThumbHeight, QImage::Format_RGB32);
    expected.fill(base);
    if (event.frame) ThumbnailInto(*event.frame, expected, 0, EventRows::kThumbWidth, EventRows::kThumbHeight);
    ThumbnailInto(event.mask, expected, EventRows::kThumbWidth + EventRows::kGap);
    QPainter painter(&expected);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QPoint(text_x, (EventRows::kThumbHeight - metrics.height()) / 2 + metrics.ascent()), line);
    return expected;
}

TEST(EventRows, ARowsPictureIsItsThumbnailsAndItsLineOnTheBackground) {
    const QColor text(20, 30, 40);
    const QColor base(250, 240, 230);
    std::deque<ChangeEvent> events(2);
    events[0].camera = 2;
    events[0].unix_ms = 1'700'000'000'000;
    events[0].percent = 17.36;
    events[0].frame = std::make_shared<const platform::TBitmap>(Frame());
    for (std::size_t y = 0; y < events[0].mask.rows.size(); ++y) events[0].mask.rows[y] = 0x00ff00ff00ff00ffull << (y % 8);
    events[1].camera = 1;
    events[1].unix_ms = 1'700'000'123'000;
    events[1].percent = 2.08;  // no frame: a picture that could not be kept
    for (const QFont& font : {QFont(), QFont(QFont().family(), 30)}) {
        EventRows rows;
        rows.UseLook(font, text, base);
        rows.TakeIn(events, events.size());
        for (int row = 0; row < 2; ++row) {
            const QImage expected = Expected(events[static_cast<std::size_t>(row)], font, text, base);
            EXPECT_EQ(rows.Picture(row), expected) << "row " << row << ", " << font.pointSize() << " pt";
        }
    }
}

}  // namespace
}  // namespace activity
