#include "activity/BoxText.h"

#include <QEvent>
#include <QPainter>

namespace activity {

BoxText::BoxText(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The box's frame moves with its size, and it is drawn with the box's palette and style.
    parent->installEventFilter(this);
}

void BoxText::FitTo(const QString& widest) { setFixedSize(fontMetrics().size(Qt::TextSingleLine, widest)); }

bool BoxText::SetText(const QString& text) {
    if (text == text_) return false;
    text_ = text;
    update();
    return true;
}

QPixmap BoxText::Beneath() const {
    QPixmap picture(size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    // The box's own painting and the background it stands on, without its children: what
    // shows through where a transparent child is.
    parentWidget()->render(&picture, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    return picture;
}

void BoxText::paintEvent(QPaintEvent*) {
    if (beneath_.isNull()) beneath_ = Beneath();
    QPainter painter(this);
    painter.drawPixmap(0, 0, beneath_);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void BoxText::changeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::StyleChange || type == QEvent::FontChange) beneath_ = {};
    QWidget::changeEvent(event);
}

void BoxText::resizeEvent(QResizeEvent* event) {
    beneath_ = {};
    QWidget::resizeEvent(event);
}

void BoxText::moveEvent(QMoveEvent* event) {
    beneath_ = {};
    QWidget::moveEvent(event);
}

bool BoxText::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == parentWidget() && (type == QEvent::Resize || type == QEvent::PaletteChange ||
                                      type == QEvent::StyleChange || type == QEvent::FontChange)) {
        beneath_ = {};
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace activity
