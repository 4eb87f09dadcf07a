// The eyes of bench/preview.sh when it times how soon a chosen source shows: it looks at one
// rectangle of the screen over and over, much faster than a screenshot tool can (each look is
// one XGetImage of that rectangle), until the rectangle is mostly dark, as the benchmark's
// sources are (a ball on black) and the built-in test scene shown before them is not.
//
//   panel_watch WxH+X+Y SECONDS
//
// Prints "ready" once it looks, then, when the picture shows:
//   shown AT BEFORE LOOKS
// AT: wall-clock time (seconds since the epoch) when the look that saw it ended; BEFORE: when
// the look before it began, so the picture came in between; LOOKS: how many looks it took.
// Exits 1 when SECONDS pass without it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// As tests/e2e/lib.sh counts dark: gray below a tenth, on at least 80 % of the rectangle.
constexpr double kDarkGray = 0.1 * 255;
constexpr double kDarkShare = 0.8;
constexpr auto kPause = std::chrono::milliseconds(5);

double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double DarkShare(XImage* image) {
    long dark = 0;
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const double r = static_cast<double>((pixel & image->red_mask) >> 16);
            const double g = static_cast<double>((pixel & image->green_mask) >> 8);
            const double b = static_cast<double>(pixel & image->blue_mask);
            if (0.299 * r + 0.587 * g + 0.114 * b < kDarkGray) ++dark;
        }
    }
    return static_cast<double>(dark) / (static_cast<double>(image->width) * image->height);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned width = 0, height = 0;
    int x = 0, y = 0;
    double seconds = 0;
    if (argc != 3 || std::sscanf(argv[1], "%ux%u+%d+%d", &width, &height, &x, &y) != 4 ||
        std::sscanf(argv[2], "%lf", &seconds) != 1 || width == 0 || height == 0) {
        std::fprintf(stderr, "usage: %s WxH+X+Y SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    // The masks above assume 8 bits a channel in 32-bit pixels, as a 24-bit Xvfb screen has.
    if (DefaultDepth(display, DefaultScreen(display)) != 24) {
        std::fprintf(stderr, "needs a 24-bit screen\n");
        return 2;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const double end = Now() + seconds;
    double before = Now();
    double share = 0;
    for (long looks = 1; Now() < end; ++looks) {
        const double began = Now();
        XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
        if (image == nullptr) break;
        share = DarkShare(image);
        XDestroyImage(image);
        const double ended = Now();
        if (share >= kDarkShare) {
            std::printf("shown %.3f %.3f %ld\n", ended, before, looks);
            XCloseDisplay(display);
            return 0;
        }
        before = began;
        std::this_thread::sleep_for(kPause);
    }
    std::printf("not shown: %.2f of the rectangle dark at the last look\n", share);
    XCloseDisplay(display);
    return 1;
}
