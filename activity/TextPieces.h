#pragma once
// Lines of text copied together from pieces drawn once. An event's line is its time, its
// camera and its share, figures between the same words: each figure, colon, point and run of
// words goes through the font engine once, and a new line is a few copies of pixels, where
// laying out and drawing it whole costs a hundred thousand instructions.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>

namespace activity {

class TextPieces {
public:
    // The font and colours of the pieces, the font fully hinted; those drawn so far are dropped.
    void UseLook(const QFont& font, QColor text, QColor base);
    // How wide the line is as Draw puts it.
    int Width(const QString& line) const;
    // Copies the line into an RGB32 image, its left edge at x, centred in the image's height.
    void Draw(const QString& line, QImage& image, int x) const;

private:
    const QImage& Piece(const QString& piece) const;
    // Calls f(piece) for each piece of the line, in order: each figure, colon and point on
    // its own, the text between them as one.
    template <typename F>
    static void ForEachPiece(const QString& line, F&& f);

    QFont font_;
    QColor text_ = Qt::black;
    QColor base_ = Qt::white;
    mutable QHash<QString, QImage> pieces_;
};

}  // namespace activity
