#pragma once
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Picture.h"
#include "platform/widgets/Control.h"

namespace platform {

// A view that shows a picture: at its natural size from the top-left corner, or with Stretch
// scaled to the whole view without keeping proportions (nearest neighbour, so masks stay crisp).
class TImage : public TControl {
public:
    TImage(std::string name, Services& services, QWidget* parent);

    bool AutoSize() const { return auto_size_; }
    void SetAutoSize(bool on);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);

    const TPicture& Picture() const { return picture_; }
    // The picture keeps a copy of its own.
    void AssignPicture(const TBitmap& bitmap);

    // A short line shown over the top of the picture, such as that it is of an old frame; empty
    // for none. It is no part of the picture.
    const std::string& Note() const { return note_; }
    void SetNote(std::string note);

    // Pixel writes on the picture. A view without a picture gets a new blank bitmap of its own
    // width and height to draw on.
    TCanvas& Canvas();

private:
    class View;
    void Changed();

    TPicture picture_;
    bool auto_size_ = false;
    bool stretch_ = false;
    std::string note_;
};

}  // namespace platform
