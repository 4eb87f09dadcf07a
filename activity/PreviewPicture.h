#pragma once
// The threshold preview: a mask sampled down into a picture of fixed size that the widget
// keeps, and painted opaque from it. A new mask writes into the same pixels and repaints the
// preview's own rectangle only; no picture is made, converted or laid out at a tick.

#include <QImage>
#include <QWidget>

#include "platform/graphics/Bitmap.h"

namespace activity {

class PreviewPicture : public QWidget {
    Q_OBJECT
public:
    // Black until the first mask.
    PreviewPicture(int width, int height, QWidget* parent);

    void Show(const platform::TBitmap& mask);
    // What is painted.
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace activity
