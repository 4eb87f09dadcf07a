// The eyes of bench/preview.sh when it times how soon a chosen source shows: it looks at one
// rectangle of the screen over and over, much faster than a screenshot tool can (each look is
// one XGetImage of that rectangle), until the rectangle shows the benchmark's source, a ball on
// black (mostly dark, with something bright), where the built-in test scene showed before, and
// then until that picture moves.
//
//   panel_watch WxH+X+Y SECONDS
//
// Prints "ready" once it looks, then one line when the picture shows and one when it moves:
//   shown AT BEFORE LOOKS
//   moving AT BEFORE LOOKS
// AT: wall-clock time (seconds since the epoch) when the look that saw it ended; BEFORE: when
// the look before it began, so it happened in between; LOOKS: how many looks so far.
// Exits 1 when SECONDS pass before the picture moves.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// As tests/e2e/lib.sh counts dark: gray below a tenth, on at least 80 % of the rectangle; and
// the ball: gray above a half on some of it, so that a panel cleared to black is not taken for
// the picture.
constexpr double kDarkGray = 0.1 * 255;
constexpr double kDarkShare = 0.8;
constexpr double kBrightGray = 0.5 * 255;
constexpr double kBrightShare = 0.001;
// Moving: this many pixels differ from the first picture seen.
constexpr long kMovedPixels = 20;
constexpr auto kPause = std::chrono::milliseconds(5);

double Now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct Look {
    std::vector<std::uint32_t> pixels;
    double dark = 0;
    double bright = 0;
};

Look Read(XImage* image) {
    Look look;
    long dark = 0, bright = 0;
    look.pixels.reserve(static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height));
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            look.pixels.push_back(static_cast<std::uint32_t>(pixel & 0xffffffU));
            const double r = static_cast<double>((pixel & image->red_mask) >> 16);
            const double g = static_cast<double>((pixel & image->green_mask) >> 8);
            const double b = static_cast<double>(pixel & image->blue_mask);
            const double gray = 0.299 * r + 0.587 * g + 0.114 * b;
            if (gray < kDarkGray) ++dark;
            if (gray > kBrightGray) ++bright;
        }
    }
    const double all = static_cast<double>(look.pixels.size());
    look.dark = static_cast<double>(dark) / all;
    look.bright = static_cast<double>(bright) / all;
    return look;
}

long Differing(const Look& a, const Look& b) {
    long n = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) ++n;
    }
    return n;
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
    Look last;
    Look first_shown;
    bool shown = false;
    for (long looks = 1; Now() < end; ++looks) {
        const double began = Now();
        XImage* image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
        if (image == nullptr) break;
        last = Read(image);
        XDestroyImage(image);
        const double ended = Now();
        const bool picture = last.dark >= kDarkShare && last.bright >= kBrightShare;
        if (!shown && picture) {
            shown = true;
            first_shown = last;
            std::printf("shown %.3f %.3f %ld\n", ended, before, looks);
            std::fflush(stdout);
        } else if (shown && picture && Differing(first_shown, last) >= kMovedPixels) {
            std::printf("moving %.3f %.3f %ld\n", ended, before, looks);
            XCloseDisplay(display);
            return 0;
        }
        before = began;
        std::this_thread::sleep_for(kPause);
    }
    std::printf("%s: at the last look %.3f of the rectangle dark, %.4f bright\n",
                shown ? "shown, not moving" : "not shown", last.dark, last.bright);
    XCloseDisplay(display);
    return 1;
}
