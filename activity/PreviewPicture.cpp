#include "activity/PreviewPicture.h"

#include <QPainter>

#include "activity/Thumbnail.h"

namespace activity {

PreviewPicture::PreviewPicture(int width, int height, QWidget* parent)
    : QWidget(parent), picture_(width, height, QImage::Format_RGB32) {
    picture_.fill(Qt::black);
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::Show(const platform::TBitmap& mask) {
    if (mask.Empty()) return;
    ThumbnailInto(mask, picture_, 0, picture_.width(), picture_.height());
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

}  // namespace activity
