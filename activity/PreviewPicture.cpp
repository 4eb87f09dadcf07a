/*
 * Samples each mask into one fixed-size image and leaves the drawing to the next paint event,
 * which copies that image out.
 */
#include "activity/PreviewPicture.h"

#include <QPainter>

#include "activity/MaskSampling.h"

namespace activity {

PreviewPicture::PreviewPicture(int width, int height, QWidget* parent)
    : QWidget(parent), picture_(width, height, QImage::Format_RGB32) {
    picture_.fill(Qt::black);
    setFixedSize(width, height);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::Show(const platform::TBitmap& mask) {
    // An empty mask leaves the last picture standing.
    if (mask.Empty()) return;
    // The stride is passed in pixels: bytes per line over the four bytes of an RGB32 pixel.
    SampleMask(mask, reinterpret_cast<std::uint32_t*>(picture_.bits()), static_cast<std::size_t>(picture_.bytesPerLine()) / 4,
               picture_.width(), picture_.height());
    update();
}

void PreviewPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

}  // namespace activity
