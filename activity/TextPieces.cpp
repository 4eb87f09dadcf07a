#include "activity/TextPieces.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace activity {
namespace {

bool StandsAlone(QChar c) { return c.isDigit() || c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(','); }

}  // namespace

template <typename F>
void TextPieces::ForEachPiece(const QString& line, F&& f) {
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!StandsAlone(line[i])) continue;
        if (i > start) f(line.mid(start, i - start));
        f(line.mid(i, 1));
        start = i + 1;
    }
    if (start < line.size()) f(line.mid(start));
}

void TextPieces::UseLook(const QFont& font, QColor text, QColor base) {
    font_ = font;
    // Whole-pixel advances: pieces side by side then sit exactly where the line drawn whole
    // puts them, where fractional advances would round at every piece.
    font_.setHintingPreference(QFont::PreferFullHinting);
    text_ = text;
    base_ = base;
    pieces_.clear();
}

const QImage& TextPieces::Piece(const QString& piece) const {
    const auto found = pieces_.constFind(piece);
    if (found != pieces_.constEnd()) return *found;
    const QFontMetrics metrics(font_);
    QImage image(std::max(1, metrics.horizontalAdvance(piece)), metrics.height(), QImage::Format_RGB32);
    image.fill(base_);
    QPainter painter(&image);
    painter.setFont(font_);
    painter.setPen(text_);
    painter.drawText(QPoint(0, metrics.ascent()), piece);
    painter.end();
    return *pieces_.insert(piece, image);
}

int TextPieces::Width(const QString& line) const {
    int width = 0;
    ForEachPiece(line, [&](const QString& piece) { width += Piece(piece).width(); });
    return width;
}

void TextPieces::Draw(const QString& line, QImage& image, int x) const {
    ForEachPiece(line, [&](const QString& piece) {
        const QImage& from = Piece(piece);
        const int width = std::min(from.width(), image.width() - x);
        const int top = (image.height() - from.height()) / 2;
        for (int y = std::max(0, -top); width > 0 && y < from.height() && top + y < image.height(); ++y) {
            std::memcpy(image.scanLine(top + y) + static_cast<std::size_t>(x) * 4, from.constScanLine(y),
                        static_cast<std::size_t>(width) * 4);
        }
        x += from.width();
    });
}

}  // namespace activity
