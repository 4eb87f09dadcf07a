/*
 * Paints the control's picture through an inner Qt widget that reads the control's fields at each
 * paint. The picture is converted to a QImage on the first paint after a change, and the result is
 * reused until Changed drops it. A new picture, auto-size or stretch setting therefore goes
 * through Changed, while a new note only asks for a repaint.
 */
#include "platform/widgets/Image.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include "platform/widgets/BitmapImage.h"

namespace platform {

class TImage::View final : public QWidget {
public:
    View(TImage& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
    void Invalidate() {
        // A null image marks the cache as stale. The update only queues a paint, so several
        // changes in a row cost one conversion.
        cached_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!owner_.picture_.Empty()) {
            if (cached_.isNull()) cached_ = ToQImage(owner_.picture_.Bitmap());
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            if (owner_.stretch_) {
                painter.drawImage(rect(), cached_);
            } else {
                painter.drawImage(0, 0, cached_);
            }
        }
        if (!owner_.note_.empty()) PaintNote(painter);
    }

private:
    // On a band of its own, so that it reads on a white mask and on a black one alike.
    void PaintNote(QPainter& painter) {
        const QRect band(0, 0, width(), painter.fontMetrics().height() + 4);
        painter.fillRect(band, Qt::black);
        painter.setPen(Qt::red);
        // A note is ours (OWN_TEXT "ImageNote"): said in the user's language.
        const QString note = QCoreApplication::translate("ImageNote", owner_.note_.c_str());
        // The 8 pixels taken off the width for eliding are the 4 pixel inset at both ends.
        painter.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(note, Qt::ElideRight, band.width() - 8));
    }

    TImage& owner_;
    QImage cached_;
};

// The view is made before the picture and the flags are constructed, so its constructor may only
// store the reference to the control.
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

void TImage::SetNote(std::string note) {
    if (note == note_) return;
    note_ = std::move(note);
    static_cast<View*>(Widget())->update();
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
    // An empty picture leaves the size alone, so Canvas can still size its blank bitmap from the
    // view.
    if (auto_size_ && !picture_.Empty()) {
        Widget()->resize(picture_.Bitmap().Width(), picture_.Bitmap().Height());
    }
    static_cast<View*>(Widget())->Invalidate();
}

}  // namespace platform
