#include "activity/TextPieces.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace activity {
namespace {

bool StandsAlone(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

}  // namespace

void TextPieces::UseLook(const QFont& font, QColor text, QColor base) {
    font_ = font;
    // Whole-pixel advances: pieces side by side then sit exactly where the line drawn whole
    // puts them, where fractional advances would round at every piece.
    font_.setHintingPreference(QFont::PreferFullHinting);
    text_ = text;
    base_ = base;
    pieces_.clear();
    characters_.fill(QImage());
}

const QImage& TextPieces::Piece(QStringView piece) const {
    const bool character = piece.size() == 1 && piece[0].unicode() < characters_.size();
    if (character && !characters_[piece[0].unicode()].isNull()) return characters_[piece[0].unicode()];
    if (!character) {
        for (const auto& [text, image] : pieces_) {
            if (text == piece) return image;
        }
    }
    const QString text = piece.toString();
    const QFontMetrics metrics(font_);
    QImage image(std::max(1, metrics.horizontalAdvance(text)), metrics.height(), QImage::Format_RGB32);
    image.fill(base_);
    QPainter painter(&image);
    painter.setFont(font_);
    painter.setPen(text_);
    painter.drawText(QPoint(0, metrics.ascent()), text);
    painter.end();
    if (character) return characters_[piece[0].unicode()] = std::move(image);
    return pieces_.emplace_back(text, std::move(image)).second;
}

TextPieces::Line TextPieces::Cut(const QString& line) const {
    Line pieces;
    pieces.reserve(static_cast<std::size_t>(line.size()));
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!StandsAlone(line[i])) continue;
        if (i > start) pieces.push_back(&Piece(QStringView(line).sliced(start, i - start)));
        const QImage& kept = characters_[line[i].unicode()];  // a figure, colon or point: ASCII
        pieces.push_back(kept.isNull() ? &Piece(QStringView(line).sliced(i, 1)) : &kept);
        start = i + 1;
    }
    if (start < line.size()) pieces.push_back(&Piece(QStringView(line).sliced(start)));
    return pieces;
}

int TextPieces::Width(const Line& line) {
    int width = 0;
    for (const QImage* piece : line) width += piece->width();
    return width;
}

void TextPieces::Draw(const Line& line, QImage& image, int x) {
    // The sizes and rows read once a piece: a line is a few hundred short copies, each of which
    // would otherwise ask the image for its height and its scan line.
    uchar* const bits = image.bits();
    const qsizetype step = image.bytesPerLine();
    const int image_width = image.width();
    const int image_height = image.height();
    for (const QImage* piece : line) {
        const int piece_width = piece->width();
        const int piece_height = piece->height();
        const int width = std::min(piece_width, image_width - x);
        const int top = (image_height - piece_height) / 2;
        if (width > 0) {
            const uchar* from = piece->constBits();
            const qsizetype from_step = piece->bytesPerLine();
            const int end = std::min(piece_height, image_height - top);
            for (int y = std::max(0, -top); y < end; ++y) {
                std::memcpy(bits + (top + y) * step + x * 4, from + y * from_step, static_cast<std::size_t>(width) * 4);
            }
        }
        x += piece_width;
    }
}

}  // namespace activity
