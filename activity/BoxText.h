#pragma once
// A line of text that changes at ticks, inside a group box. It paints itself opaque: first the
// box as it looks beneath it (drawn once per size, palette and style into a kept picture, by
// the box itself), then the text. Qt then repaints this widget alone when the text changes,
// not the box and the window behind a transparent label, and the window looks the same.

#include <QPixmap>
#include <QString>
#include <QWidget>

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

    QString text_;
    QPixmap beneath_;  // null until the next paint needs it
};

}  // namespace activity
