#pragma once
// Lines of text copied together from pieces drawn once. An event's line is its time, its
// camera and its share, figures between the same words: each figure, colon, point and run of
// words goes through the font engine once, and a new line is a few copies of pixels, where
// laying out and drawing it whole costs a hundred thousand instructions.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringView>
#include <array>
#include <deque>
#include <utility>
#include <vector>

namespace activity {

class TextPieces {
public:
    // The pictures of a line's pieces, in order.
    using Line = std::vector<const QImage*>;

    // The font and colours of the pieces, the font fully hinted; those drawn so far are dropped.
    void UseLook(const QFont& font, QColor text, QColor base);
    // The line cut into its pieces: each figure, colon and point on its own, the text between
    // them as one.
    Line Cut(const QString& line) const;
    // How wide the line is as Draw puts it.
    static int Width(const Line& line);
    // Copies the line into an RGB32 image, its left edge at x, centred in the image's height.
    static void Draw(const Line& line, QImage& image, int x);

private:
    const QImage& Piece(QStringView piece) const;

    QFont font_;
    QColor text_ = Qt::black;
    QColor base_ = Qt::white;
    // The runs of words between figures: a line has a few, the same in every line, found by
    // comparing them where they lie in the line, with no string made to look one up. A deque
    // keeps the pictures where the lines point at them.
    mutable std::deque<std::pair<QString, QImage>> pieces_;
    mutable std::array<QImage, 128> characters_;  // the pieces of one ASCII character
};

}  // namespace activity
