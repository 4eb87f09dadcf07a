#include "activity/BoxText.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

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
    shown_ = QImage();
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

const QImage& BoxText::FromPieces() {
    if (!look_known_) {
        look_known_ = true;
        const QImage beneath = beneath_.toImage().convertToFormat(QImage::Format_RGB32);
        uniform_ = font().hintingPreference() == QFont::PreferFullHinting && !beneath.isNull() &&
                   beneath.size() == size();
        base_ = uniform_ ? beneath.pixel(0, 0) : 0;
        const QRgb base = base_;
        for (int y = 0; uniform_ && y < beneath.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(beneath.constScanLine(y));
            uniform_ = std::all_of(row, row + beneath.width(), [base](QRgb pixel) { return pixel == base; });
        }
        if (uniform_) pieces_.UseLook(font(), palette().color(foregroundRole()), QColor::fromRgb(base_));
        shown_ = QImage();
    }
    if (!uniform_ || !shown_.isNull()) return shown_;
    const TextPieces::Line line = pieces_.Cut(text_);
    // A text wider than the room, whose last piece the painter would cut, is drawn whole.
    if (TextPieces::Width(line) > width()) return shown_;
    shown_ = QImage(size(), QImage::Format_RGB32);
    shown_.fill(base_);
    TextPieces::Draw(line, shown_, 0);
    return shown_;
}

void BoxText::paintEvent(QPaintEvent*) {
    if (beneath_.isNull()) {
        beneath_ = Beneath();
        look_known_ = false;
    }
    QPainter painter(this);
    if (const QImage& shown = FromPieces(); !shown.isNull()) {
        painter.drawImage(0, 0, shown);
        return;
    }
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
