#pragma once
// A line of text that changes at ticks, inside a group box. It paints itself opaque: first the
// box as it looks beneath it (drawn once per size, palette and style into a kept picture, by
// the box itself), then the text. Qt then repaints this widget alone when the text changes,
// not the box and the window behind a transparent label, and the window looks the same.
// Where the box is one colour beneath it and the font is fully hinted, the text is copied
// together from pieces drawn once (TextPieces): a figure that changes costs a few copies of
// pixels, where drawing the line through the font engine costs a hundred thousand
// instructions at every tick.

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "activity/TextPieces.h"

namespace activity {

class BoxText : public QWidget {
    Q_OBJECT
public:
    // parent is the box the text stands in.
    explicit BoxText(QWidget* parent);

    // Room for the widest text it will show: its size is fixed, so that a new text lays
    // nothing out again.
    void FitTo(const QString& widest);
    // Repaints only when the text differs from the one shown; true then.
    bool SetText(const QString& text);
    const QString& Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPixmap Beneath() const;
    // The picture painted: the text's pieces on the box's colour, or null where the box is not
    // one colour beneath the text or the font is not fully hinted.
    const QImage& FromPieces();

    QString text_;
    QPixmap beneath_;  // null until the next paint needs it
    bool look_known_ = false;  // whether pieces_ and uniform_ are those of the look now
    bool uniform_ = false;     // the box is one colour beneath the text, with a fully hinted font
    QRgb base_ = 0;            // that colour
    TextPieces pieces_;
    QImage shown_;  // of text_, null until painted
};

}  // namespace activity
