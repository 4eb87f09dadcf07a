// A line copied together from its pieces looks as the line drawn whole: the same pixels, in
// English and in Chinese, whatever its figures.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "activity/TextPieces.h"

namespace activity {
namespace {

TEST(TextPieces, ALineOfPiecesIsTheLineDrawnWhole) {
    const QColor text(20, 30, 40);
    const QColor base(250, 240, 230);
    TextPieces pieces;
    pieces.UseLook(QFont(), text, base);
    QFont font;
    font.setHintingPreference(QFont::PreferFullHinting);  // as the pieces are drawn
    const QFontMetrics metrics(font);
    // The second line after the first: pieces drawn for one line serve the next.
    for (const QString& line : {QStringLiteral("14:23:05  camera 1  2.08 %"), QStringLiteral("09:59:10  camera 2  100.00 %"),
                               QStringLiteral("14:23:05  攝影機 2  17.36 %")}) {
        const int height = metrics.height() + 6;
        QImage whole(metrics.horizontalAdvance(line) + 10, height, QImage::Format_RGB32);
        whole.fill(base);
        {
            QPainter painter(&whole);
            painter.setFont(font);
            painter.setPen(text);
            painter.drawText(QPoint(5, (height - metrics.height()) / 2 + metrics.ascent()), line);
        }
        QImage composed(whole.size(), QImage::Format_RGB32);
        composed.fill(base);
        const TextPieces::Line cut = pieces.Cut(line);
        TextPieces::Draw(cut, composed, 5);
        EXPECT_EQ(TextPieces::Width(cut), metrics.horizontalAdvance(line)) << line.toStdString();
        int differ = 0;
        int inked = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                differ += whole.pixel(x, y) != composed.pixel(x, y);
                inked += whole.pixel(x, y) != base.rgb();
            }
        }
        EXPECT_EQ(differ, 0) << line.toStdString();
        EXPECT_GT(inked, 50) << line.toStdString();
    }
}

}  // namespace
}  // namespace activity
