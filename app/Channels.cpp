/*
 * Gathers the window's controls, work bitmaps and capture window handles into the bundles that the
 * capture code takes, chosen by camera number. The bitmaps are dereferenced here, so
 * InitializeUnit1 must have run first.
 */
#include "app/Channels.h"

#include <stdexcept>

#include "app/Unit1.h"

capture::Channel ChannelOf(TForm1& form, int number) {
    switch (number) {
        case 1:
            return {1, CaptureWnd1, *form.Panel1, *form.Image1, *WorkBitmaps[Background1], *WorkBitmaps[Frame1],
                    *form.TrackBar1, "place1.bmp", {form.Button1, nullptr}, "My Capture Window", 0, true};
        case 2:
            return {2, CaptureWnd2, *form.Panel2, *form.Image2, *WorkBitmaps[Background2], *WorkBitmaps[Frame2],
                    *form.TrackBar2, "place2.bmp", {form.Button4, form.Button7}, "My Capture Window2", 2, false};
        default:
            throw std::invalid_argument("there are two channels");
    }
}

capture::SetupContext SetupContextOf(TForm1& form) {
    platform::Services& services = form.services();
    // The capture service is held by pointer and may be null, so it is checked before the
    // dereference below.
    if (!services.capture) throw std::logic_error("the program runs without a capture service");
    return {services.windows, *services.capture, *form.Timer1, *form.Button2};
}
