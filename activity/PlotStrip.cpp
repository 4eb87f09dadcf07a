#include "activity/PlotStrip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace activity {
namespace {

constexpr std::int64_t kMinuteMs = 60'000;

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0))); }
// n / d to the nearest, halves up; d > 0.
std::int64_t RoundDiv(std::int64_t n, std::int64_t d) { return FloorDiv(2 * n + d, 2 * d); }

// pixels[i] becomes `colour` where dashes[i] is set and the pixel is not `over`, which stays on
// top (0: nothing stays). Four pixels a step where SSE2 is there: a level line's two rows are
// composed at every paint of the plot.
void MergeDashes(const std::uint8_t* dashes, std::uint32_t* pixels, int count, std::uint32_t colour, std::uint32_t over) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ink = _mm_set1_epi32(static_cast<int>(colour));
    const __m128i keep = _mm_set1_epi32(static_cast<int>(over));
    const __m128i keep_any = _mm_set1_epi32(over != 0 ? -1 : 0);
    for (; i + 4 <= count; i += 4) {
        std::int32_t four;
        std::memcpy(&four, dashes + i, sizeof four);
        const __m128i ones = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        const __m128i kept = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i on_top = _mm_and_si128(_mm_cmpeq_epi32(kept, keep), keep_any);
        const __m128i dash = _mm_andnot_si128(on_top, _mm_sub_epi32(zero, ones));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_or_si128(_mm_andnot_si128(dash, kept), _mm_and_si128(dash, ink)));
    }
#endif
    for (; i < count; ++i) {
        if (dashes[i] != 0 && (over == 0 || pixels[i] != over)) pixels[i] = colour;
    }
}

}  // namespace

std::int64_t PlotStrip::ColumnOf(std::int64_t unix_ms) const {
    return FloorDiv(unix_ms * scale_.width, ShareHistory::kSpanMs);
}

std::int64_t PlotStrip::LastColumn(std::int64_t now_ms) const {
    // The window's last column: now's column rounded up to a whole step.
    return -FloorDiv(-ColumnOf(now_ms), kScrollStep) * kScrollStep;
}

int PlotStrip::StorageColumn(std::int64_t column) const {
    const std::int64_t width = Width();
    return static_cast<int>(((column % width) + width) % width);
}

int PlotStrip::RowOf(double percent) const {
    const double share = std::clamp(percent / scale_.top_percent, 0.0, 1.0);
    return static_cast<int>(scale_.height - scale_.height * share + 0.5) + 2;
}

bool PlotStrip::MinuteColumn(std::int64_t column) const {
    // Column g holds minute m when g * span <= m * minute * width < (g + 1) * span.
    const std::int64_t step = kMinuteMs * scale_.width;
    const std::int64_t minute = -FloorDiv(-column * ShareHistory::kSpanMs, step);
    return minute * step < (column + 1) * ShareHistory::kSpanMs;
}

void PlotStrip::LayUnderlays() {
    // Every column as the inside of the frame would be, wherever it is now: a column keeps its
    // pixels as it scrolls. The sides of the frame are laid over when shown.
    plain_.assign(static_cast<std::size_t>(Height()), look_.base);
    plain_[2] = plain_.back() = look_.ink;
    for (int i = 1; i < 4; ++i) plain_[static_cast<std::size_t>(RowOf(scale_.top_percent * i / 4))] = look_.grid;
    minute_ = plain_;
    for (std::size_t row = 3; row + 1 < minute_.size(); ++row) minute_[row] = look_.grid;
}

void PlotStrip::Reset(const PlotScale& scale, const PlotLook& look, std::int64_t now_ms, const PlotLines& lines) {
    scale_ = scale;
    look_ = look;
    LayUnderlays();
    pixels_.assign(static_cast<std::size_t>(Width()) * static_cast<std::size_t>(Height()), look.base);
    ink_.assign(static_cast<std::size_t>(Width()), kNoInk);
    last_ = LastColumn(now_ms);
    Render(last_ - Width() + 1, last_, lines);
    for (std::size_t camera = 0; camera < 2; ++camera) {
        drawn_any_[camera] = !lines[camera]->empty();
        if (drawn_any_[camera]) {
            oldest_ms_[camera] = lines[camera]->front().unix_ms;
            newest_ms_[camera] = lines[camera]->back().unix_ms;
        }
    }
}

ColumnSpan PlotStrip::Advance(std::int64_t now_ms, const PlotLines& lines) {
    const std::int64_t last = LastColumn(now_ms);
    if (Empty() || last < last_ || last - last_ >= Width()) {
        Reset(scale_, look_, now_ms, lines);
        return {0, Width() - 1, 0, Height() - 1};
    }
    changed_top_ = kNoInk.top;
    changed_bottom_ = kNoInk.bottom;
    const std::int64_t shift = last - last_;
    last_ = last;
    std::int64_t from = last + 1;  // the columns changed at the newest end
    if (shift > 0) from = last - shift + 1;
    bool changed_old_end = false;
    for (std::size_t camera = 0; camera < 2; ++camera) {
        const std::deque<ShareSample>& samples = *lines[camera];
        if (drawn_any_[camera] && (samples.empty() || samples.front().unix_ms > oldest_ms_[camera])) {
            // Samples gone from the oldest end: the columns between them and the oldest one left.
            const std::int64_t gone_to = samples.empty() ? ColumnOf(newest_ms_[camera]) : ColumnOf(samples.front().unix_ms);
            Render(ColumnOf(oldest_ms_[camera]), gone_to, lines);
            changed_old_end = true;
        }
        if (samples.empty()) {
            drawn_any_[camera] = false;
            continue;
        }
        const auto first_new = drawn_any_[camera]
                                   ? std::partition_point(samples.begin(), samples.end(),
                                                          [&](const ShareSample& s) { return s.unix_ms <= newest_ms_[camera]; })
                                   : samples.begin();
        if (first_new != samples.end()) {
            const auto start = first_new == samples.begin() ? first_new : first_new - 1;
            from = std::min(from, ColumnOf(start->unix_ms));
        }
        drawn_any_[camera] = true;
        oldest_ms_[camera] = samples.front().unix_ms;
        newest_ms_[camera] = samples.back().unix_ms;
    }
    if (from <= last) Render(from, last, lines);
    // The screen's columns all move with a scroll.
    if (shift > 0 || changed_old_end) return {0, Width() - 1, 0, Height() - 1};
    const std::int64_t first = last - Width() + 1;
    return {static_cast<int>(std::max(from, first) - first), from <= last ? Width() - 1 : -1, changed_top_, changed_bottom_};
}

void PlotStrip::Render(std::int64_t from, std::int64_t to, const PlotLines& lines) {
    from = std::max(from, last_ - Width() + 1);
    to = std::min(to, last_);
    if (from > to) return;
    // Row by row: the plain column's pixel over the whole range, in the ring's one or two parts,
    // then the few columns that hold a minute.
    std::vector<std::int64_t>& minutes = minute_columns_;
    minutes.clear();
    for (std::int64_t column = from; column <= to; ++column) {
        if (MinuteColumn(column)) minutes.push_back(column);
    }
    // Only where the lines were or now are do the columns' pixels change.
    AddInkRows(from, to);
    for (std::int64_t column = from; column <= to; ++column) ink_[static_cast<std::size_t>(StorageColumn(column))] = kNoInk;
    const int first = StorageColumn(from);
    const int columns = static_cast<int>(to - from + 1);
    const int before_wrap = std::min(columns, Width() - first);
    for (int row = 0; row < Height(); ++row) {
        std::uint32_t* pixels = pixels_.data() + static_cast<std::ptrdiff_t>(row) * Width();
        const std::uint32_t plain = plain_[static_cast<std::size_t>(row)];
        std::fill(pixels + first, pixels + first + before_wrap, plain);
        std::fill(pixels, pixels + (columns - before_wrap), plain);
        if (minute_[static_cast<std::size_t>(row)] == plain) continue;
        for (const std::int64_t column : minutes) pixels[StorageColumn(column)] = minute_[static_cast<std::size_t>(row)];
    }
    // Camera 1's line under camera 2's; each two rows high, the second one above the first.
    for (std::size_t camera = 0; camera < 2; ++camera) {
        const std::deque<ShareSample>& samples = *lines[camera];
        if (samples.size() < 2) continue;
        auto at = std::partition_point(samples.begin(), samples.end(),
                                       [&](const ShareSample& s) { return ColumnOf(s.unix_ms) < from; });
        if (at != samples.begin()) --at;
        for (; at + 1 != samples.end() && ColumnOf(at->unix_ms) <= to; ++at) {
            const std::int64_t x0 = ColumnOf(at->unix_ms);
            const std::int64_t x1 = ColumnOf((at + 1)->unix_ms);
            const int y0 = RowOf(at->percent);
            const int y1 = RowOf((at + 1)->percent);
            Segment(look_.line[camera], x0, y0, x1, y1, from, to);
            Segment(look_.line[camera], x0, y0 - 1, x1, y1 - 1, from, to);
        }
    }
    AddInkRows(from, to);
}

void PlotStrip::AddInkRows(std::int64_t from, std::int64_t to) {
    for (std::int64_t column = from; column <= to; ++column) {
        const Ink& ink = ink_[static_cast<std::size_t>(StorageColumn(column))];
        changed_top_ = std::min(changed_top_, ink.top);
        changed_bottom_ = std::max(changed_bottom_, ink.bottom);
    }
}

void PlotStrip::Segment(std::uint32_t colour, std::int64_t x0, int y0, std::int64_t x1, int y1, std::int64_t from,
                        std::int64_t to) {
    // Each pixel from the segment's own ends alone, so that any part of it is drawn as the
    // whole would be: a segment cut by the window's ends or drawn again in part matches.
    const std::int64_t dx = x1 - x0;
    const int dy = y1 - y0;
    if (dx >= std::abs(dy)) {
        for (std::int64_t x = std::max(x0, from); x <= std::min(x1, to); ++x) {
            Put(x, dx == 0 ? y0 : static_cast<int>(y0 + RoundDiv(dy * (x - x0), dx)), colour);
        }
        return;
    }
    const int step = dy > 0 ? 1 : -1;
    for (int y = y0;; y += step) {
        const std::int64_t x = x0 + RoundDiv(dx * std::abs(y - y0), std::abs(dy));
        if (x >= from && x <= to) Put(x, y, colour);
        if (y == y1) break;
    }
}

void PlotStrip::Put(std::int64_t column, int row, std::uint32_t colour) {
    const int storage = StorageColumn(column);
    pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(Width()) + static_cast<std::size_t>(storage)] = colour;
    Ink& ink = ink_[static_cast<std::size_t>(storage)];
    ink.top = std::min(ink.top, row);
    ink.bottom = std::max(ink.bottom, row);
}

PlotStrip::Overlay PlotStrip::OverlayFor(const std::array<double, 2>& levels, const PlotLines& lines,
                                         const std::vector<std::uint8_t>& dashes) const {
    Overlay overlay{};
    overlay.dashes = &dashes;
    for (std::size_t camera = 0; camera < 2; ++camera) {
        overlay.level_rows[camera] = RowOf(levels[camera]);
        overlay.square[camera] = !lines[camera]->empty();
        if (overlay.square[camera]) {
            overlay.square_column[camera] = static_cast<int>(WindowColumn(lines[camera]->back().unix_ms)) - 3;
            overlay.square_row[camera] = RowOf(lines[camera]->back().percent) - 3;
        }
    }
    return overlay;
}

void PlotStrip::Compose(const Overlay& overlay, int x, int y, int w, int h, std::uint32_t* out) const {
    const int width = Width();
    const int start = RingStart();
    const std::uint32_t one = look_.line[0];
    const std::uint32_t two = look_.line[1];
    const auto shown_row = [&](int row) { return out + static_cast<std::ptrdiff_t>(row - y) * w - x; };  // indexed by column
    // The kept pixels, in the ring's one or two runs. A frame's side or a square is copied by
    // hand: a call to copy would cost more than its pixels.
    const int at = (start + x) % width;
    const int before_wrap = std::min(w, width - at);
    for (int row = y; row < y + h; ++row) {
        const std::uint32_t* ring = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width;
        std::uint32_t* shown = shown_row(row) + x;
        if (w > 8) {
            std::copy(ring + at, ring + at + before_wrap, shown);
            std::copy(ring, ring + (w - before_wrap), shown + before_wrap);
        } else {
            for (int i = 0; i < w; ++i) shown[i] = ring[at + i < width ? at + i : at + i - width];
        }
    }
    // The frame's sides and the base left of it, under any line's pixel.
    for (const int column : {0, 1, width - 1}) {
        if (column < x || column >= x + w) continue;
        for (int row = y; row < y + h; ++row) {
            std::uint32_t& pixel = shown_row(row)[column];
            if (pixel != one && pixel != two) pixel = column == 0 || row < 2 ? look_.base : look_.ink;
        }
    }
    // The rows of a level's dashes or a square, over all that.
    const auto compose_row = [&](int row) {
        if (row >= y && row < y + h) ComposeLevelsAndSquares(overlay, row, x, w, shown_row(row));
    };
    for (std::size_t camera = 0; camera < 2; ++camera) {
        const int level = overlay.level_rows[camera];
        const int other = overlay.level_rows[1 - camera];
        for (const int row : {level - 1, level}) {
            if (camera == 0 || (row != other && row != other - 1)) compose_row(row);
        }
    }
    for (std::size_t camera = 0; camera < 2; ++camera) {
        if (!overlay.square[camera]) continue;
        for (int row = overlay.square_row[camera]; row < overlay.square_row[camera] + 6; ++row) {
            const bool level = row == overlay.level_rows[0] || row == overlay.level_rows[0] - 1 ||
                               row == overlay.level_rows[1] || row == overlay.level_rows[1] - 1;
            const bool other_square = camera == 1 && overlay.square[0] && row >= overlay.square_row[0] &&
                                      row < overlay.square_row[0] + 6;
            if (!level && !other_square) compose_row(row);
        }
    }
}

void PlotStrip::ComposeLevelsAndSquares(const Overlay& overlay, int row, int x, int w, std::uint32_t* shown) const {
    const int width = Width();
    const std::uint32_t* ring = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width;
    const int start = RingStart();
    const std::uint32_t one = look_.line[0];
    const std::uint32_t two = look_.line[1];
    const std::vector<std::uint8_t>& dashes = *overlay.dashes;
    const bool level_one = row == overlay.level_rows[0] || row == overlay.level_rows[0] - 1;
    const bool level_two = row == overlay.level_rows[1] || row == overlay.level_rows[1] - 1;
    const auto dash_at = [&](int column) {
        return (level_one || level_two) && column >= 1 && static_cast<std::size_t>(column - 1) < dashes.size() &&
               dashes[static_cast<std::size_t>(column - 1)] != 0;
    };
    const auto in_square = [&](std::size_t camera, int column) {
        return overlay.square[camera] && column >= overlay.square_column[camera] && column < overlay.square_column[camera] + 6 &&
               row >= overlay.square_row[camera] && row < overlay.square_row[camera] + 6;
    };
    // Any pixel: the frame's side or the kept pixel, under camera 1's level, line and square,
    // under camera 2's.
    const auto any = [&](int column) {
        const std::uint32_t kept = ring[(start + column) % width];
        const bool dash = dash_at(column);
        if (in_square(1, column) || kept == two || (level_two && dash)) return two;
        if (in_square(0, column) || kept == one || (level_one && dash)) return one;
        if (column == 0) return look_.base;
        if (column == 1 || column == width - 1) return row >= 2 ? look_.ink : look_.base;
        return kept;
    };
    // Inside the frame (columns 2 to width - 2), where `shown` holds the kept pixels: a level's
    // dashes where no line above that level is, camera 2's over everything, camera 1's over all
    // but camera 2's line.
    const int inside_from = std::max(x, 2);
    const int inside_to = std::min(x + w, width - 1);
    if (level_one || level_two) {
        const int dashed_to = std::min(inside_to, static_cast<int>(dashes.size()) + 1);
        MergeDashes(dashes.data() + (inside_from - 1), shown + inside_from, std::max(dashed_to - inside_from, 0),
                    level_two ? two : one, level_two ? 0 : two);
    }
    for (const int column : {0, 1, width - 1}) {
        if (column >= x && column < x + w) shown[column] = any(column);
    }
    for (std::size_t camera = 0; camera < 2; ++camera) {
        if (!overlay.square[camera] || row < overlay.square_row[camera] || row >= overlay.square_row[camera] + 6) continue;
        const int from = std::max(overlay.square_column[camera], inside_from);
        const int to = std::min(overlay.square_column[camera] + 6, inside_to);
        for (int column = from; column < to; ++column) shown[column] = any(column);
    }
}

}  // namespace activity
