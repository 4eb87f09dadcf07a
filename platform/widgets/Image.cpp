#include "platform/widgets/Image.h"

#include <QImage>
#include <QPainter>

#include "platform/widgets/BitmapImage.h"

namespace platform {

class TImage::View final : public QWidget {
public:
    View(TImage& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    void Invalidate() {
        cached_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (owner_.picture_.Empty()) return;
        if (cached_.isNull()) cached_ = ToQImage(owner_.picture_.Bitmap());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (owner_.stretch_) {
            painter.drawImage(rect(), cached_);
        } else {
            painter.drawImage(0, 0, cached_);
        }
    }

private:
    TImage& owner_;
    QImage cached_;
};

TImage::TImage(std::string name, Services& services, QWidget* parent)
    : TControl(std::move(name), services, new View(*this, parent)) {}

void TImage::SetAutoSize(bool on) {
    auto_size_ = on;
    Changed();
}

void TImage::SetStretch(bool on) {
    stretch_ = on;
    Changed();
}

void TImage::AssignPicture(const TBitmap& bitmap) {
    picture_.Assign(bitmap);
    Changed();
}

TCanvas& TImage::Canvas() {
    if (picture_.Empty()) {
        TBitmap blank;
        blank.SetSize(Width(), Height());
        picture_.Assign(blank);
    }
    // The caller draws after this returns; the repaint it schedules comes after that.
    Changed();
    return picture_.Bitmap().Canvas();
}

void TImage::Changed() {
    if (auto_size_ && !picture_.Empty()) {
        Widget()->resize(picture_.Bitmap().Width(), picture_.Bitmap().Height());
    }
    static_cast<View*>(Widget())->Invalidate();
}

}  // namespace platform
