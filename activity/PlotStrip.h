#pragma once
// The chart's plot kept as pixels between ticks, on a fixed grid of time: column g holds the
// instants t with floor(t * width / span) == g, so that the clock moving on scrolls the plot by
// whole columns, and a tick draws only the columns that came in and those of its new segments.
// The columns are kept as a ring: a scroll moves no pixel. What does not scroll (the frame's
// sides, the level lines, the newest sample's square) is laid over it when it is shown, from
// the kept pixels and the lines' colours.
//
// The window is the plot's frame with a column left of it and two rows above it, where the
// lines, two pixels high, may reach: column 1 is the frame's left side and the last column its
// right, row 2 the frame's top and the last row its bottom.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "activity/ShareHistory.h"

namespace activity {

struct PlotLook {
    std::uint32_t base;
    std::uint32_t grid;
    std::uint32_t ink;  // the frame
    std::array<std::uint32_t, 2> line;  // each camera's line
    bool operator==(const PlotLook&) const = default;
};

struct PlotScale {
    int width;   // the plot's width inside the window: the frame's right side is this far from its left
    int height;  // and its bottom this far below its top
    double top_percent;  // the share at the frame's top
    bool operator==(const PlotScale&) const = default;
};

using PlotLines = std::array<const std::deque<ShareSample>*, 2>;

// Window columns [from, to] that changed, in rows [top, bottom]; none when from > to.
struct ColumnSpan {
    int from;
    int to;
    int top;
    int bottom;
};

class PlotStrip {
public:
    // The plot scrolls by this many columns at a time, its last column the first whole step at
    // or after now: a scroll repaints all of the plot, and a chart a few hundred columns wide
    // for ten minutes would otherwise scroll by one at about every second's tick.
    static constexpr std::int64_t kScrollStep = 8;

    // Starts anew: every column drawn for the plot at `now_ms`.
    void Reset(const PlotScale& scale, const PlotLook& look, std::int64_t now_ms, const PlotLines& lines);
    // Brings the plot to `now_ms` and the lines' samples since the last call (new ones at the end,
    // old ones gone from the front), drawing only the columns they change.
    ColumnSpan Advance(std::int64_t now_ms, const PlotLines& lines);

    bool Empty() const { return pixels_.empty(); }
    const PlotScale& Scale() const { return scale_; }
    const PlotLook& Look() const { return look_; }
    int Width() const { return scale_.width + 2; }
    int Height() const { return scale_.height + 3; }
    // The ring: window column 0 is storage column RingStart(), rows of Width() pixels.
    const std::uint32_t* Pixels() const { return pixels_.data(); }
    int RingStart() const { return StorageColumn(last_ - Width() + 1); }

    // The window row of a share.
    int RowOf(double percent) const;
    // The window column of an instant, past either end included.
    std::int64_t WindowColumn(std::int64_t unix_ms) const { return ColumnOf(unix_ms) - (last_ - Width() + 1); }

    // What is laid over the ring when shown: the frame's sides, each camera's dashed level line
    // (two rows, dashed where dashes[i] for window column 1 + i) and the newest sample's square, in the order
    // camera 1's level, line and square, then camera 2's.
    struct Overlay {
        std::array<int, 2> level_rows;  // the lower row of each camera's level line
        const std::vector<std::uint8_t>* dashes;
        std::array<bool, 2> square;     // a square at the newest sample of this camera
        std::array<int, 2> square_column;  // the square's left column and top row
        std::array<int, 2> square_row;
    };
    Overlay OverlayFor(const std::array<double, 2>& levels, const PlotLines& lines, const std::vector<std::uint8_t>& dashes) const;
    // The pixels of window rect (x, y, w, h) with the overlay laid on, into `out` (w per row).
    void Compose(const Overlay& overlay, int x, int y, int w, int h, std::uint32_t* out) const;

private:
    std::int64_t ColumnOf(std::int64_t unix_ms) const;
    std::int64_t LastColumn(std::int64_t now_ms) const;
    int StorageColumn(std::int64_t column) const;
    // The two kinds of column before the lines: with a minute's grid line and without.
    void LayUnderlays();
    bool MinuteColumn(std::int64_t column) const;
    // Draws the window's columns [from, to] (global columns) anew: underlay, then the lines.
    void Render(std::int64_t from, std::int64_t to, const PlotLines& lines);
    void Segment(std::uint32_t colour, std::int64_t x0, int y0, std::int64_t x1, int y1, std::int64_t from, std::int64_t to);
    void Put(std::int64_t column, int row, std::uint32_t colour);
    // Widens changed_top_/changed_bottom_ by the rows that lines reach in columns [from, to].
    void AddInkRows(std::int64_t from, std::int64_t to);

    // The rows that lines reach in a column: top > bottom when none do.
    struct Ink {
        int top;
        int bottom;
    };
    static constexpr Ink kNoInk{1 << 20, -1};
    // A row of the rect that holds a level's dashes or a square: `shown` holds its pixels as
    // the rest of the overlay left them, indexed by column.
    void ComposeLevelsAndSquares(const Overlay& overlay, int row, int x, int w, std::uint32_t* shown) const;

    PlotScale scale_{};
    PlotLook look_{};
    std::vector<std::uint32_t> plain_;
    std::vector<std::uint32_t> minute_;
    std::vector<std::int64_t> minute_columns_;  // those of a render that hold a minute
    std::vector<std::uint32_t> pixels_;
    std::vector<Ink> ink_;  // by storage column
    // The rows that the renders since the start of an Advance changed.
    int changed_top_ = 0;
    int changed_bottom_ = -1;
    std::int64_t last_ = 0;  // the global column of the window's last column
    std::array<std::int64_t, 2> newest_ms_{};  // each line's newest sample drawn, and its oldest
    std::array<std::int64_t, 2> oldest_ms_{};
    std::array<bool, 2> drawn_any_{};
};

}  // namespace activity
