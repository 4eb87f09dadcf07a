// What the chart's plot shows where its parts meet: the lines, the dashed levels, the newest
// samples' squares and the frame's sides, one over another in the order the legend reads, and
// the same pixels whether the window is put together whole or a rect at a time as a paint does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "activity/PlotStrip.h"

namespace {

using activity::PlotLines;
using activity::PlotStrip;
using activity::ShareSample;

constexpr std::uint32_t kBase = 0xffffffff;
constexpr std::uint32_t kInk = 0xff000000;
constexpr std::uint32_t kOne = 0xff1f6fd0;
constexpr std::uint32_t kTwo = 0xffe06a00;
constexpr std::int64_t kNow = 1'800'000'000'000;

// Two flat lines from before the chart's left end to now, one sample every 10 s.
std::deque<ShareSample> Flat(double percent) {
    std::deque<ShareSample> samples;
    for (std::int64_t t = kNow - 620'000; t <= kNow; t += 10'000) samples.push_back({t, percent});
    return samples;
}

struct Plot {
    // `now` past kNow by a part of the chart's width: the ring's storage starts elsewhere.
    Plot(double one_at, double two_at, std::array<double, 2> levels, std::int64_t now = kNow)
        : one(Flat(one_at)), two(Flat(two_at)), lines{&one, &two}, dashes(99) {
        for (std::size_t i = 0; i < dashes.size(); ++i) dashes[i] = (i / 2) % 2 == 0;  // two on, two off
        strip.Reset({98, 50, 10.0}, {kBase, 0xffdcdcdc, kInk, {kOne, kTwo}}, now, lines);
        overlay = strip.OverlayFor(levels, lines, dashes);
    }
    std::vector<std::uint32_t> Whole() const { return Part(0, 0, strip.Width(), strip.Height()); }
    std::vector<std::uint32_t> Part(int x, int y, int w, int h) const {
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
        strip.Compose(overlay, x, y, w, h, out.data());
        return out;
    }
    std::uint32_t At(const std::vector<std::uint32_t>& whole, int column, int row) const {
        return whole[static_cast<std::size_t>(row * strip.Width() + column)];
    }
    bool Dash(int column) const { return dashes[static_cast<std::size_t>(column - 1)] != 0; }

    std::deque<ShareSample> one;
    std::deque<ShareSample> two;
    PlotLines lines;
    std::vector<std::uint8_t> dashes;
    PlotStrip strip;
    PlotStrip::Overlay overlay{};
};

TEST(PlotStrip, LinesLevelsSquaresAndTheFrameLieOneOverAnotherAsTheLegendReads) {
    struct Case {
        const char* name;
        std::array<double, 2> levels;
    };
    // Each camera's level on the other's line, and both levels on rows of their own.
    for (const Case& c : {Case{"levels on the lines", {4.0, 2.0}}, Case{"levels apart", {6.0, 8.0}}}) {
        SCOPED_TRACE(c.name);
        const Plot plot(2.0, 4.0, c.levels);
        const PlotStrip& strip = plot.strip;
        const std::vector<std::uint32_t> whole = plot.Whole();
        const int row_one = strip.RowOf(2.0);
        const int row_two = strip.RowOf(4.0);
        const int last = strip.Width() - 1;
        // A column inside with a dash and one without, away from the squares at the right.
        const int dash = 41;
        const int gap = 43;
        ASSERT_TRUE(plot.Dash(dash));
        ASSERT_FALSE(plot.Dash(gap));
        for (const int row : {row_one, row_one - 1}) {
            // Camera 2's dash over camera 1's line.
            EXPECT_EQ(plot.At(whole, dash, row), c.levels[1] == 2.0 ? kTwo : kOne) << row;
            EXPECT_EQ(plot.At(whole, gap, row), kOne) << row;
        }
        for (const int row : {row_two, row_two - 1}) {
            // Camera 1's dash under camera 2's line.
            EXPECT_EQ(plot.At(whole, dash, row), kTwo) << row;
            EXPECT_EQ(plot.At(whole, gap, row), kTwo) << row;
        }
        if (c.levels[0] == 6.0) {
            for (const int row : {strip.RowOf(6.0), strip.RowOf(6.0) - 1}) {
                EXPECT_EQ(plot.At(whole, dash, row), kOne) << row;
                EXPECT_EQ(plot.At(whole, gap, row), kBase) << row;
            }
            EXPECT_EQ(plot.At(whole, dash, strip.RowOf(8.0)), kTwo);
        }
        // The frame's sides, and the base left of it; a line shows over both.
        const int free_row = strip.RowOf(1.0);
        EXPECT_EQ(plot.At(whole, 0, free_row), kBase);
        EXPECT_EQ(plot.At(whole, 1, free_row), kInk);
        EXPECT_EQ(plot.At(whole, last, free_row), kInk);
        EXPECT_EQ(plot.At(whole, 1, 1), kBase) << "above the frame's top";
        EXPECT_EQ(plot.At(whole, 0, row_one), kOne);
        EXPECT_EQ(plot.At(whole, 1, row_two), kTwo);
        // The newest samples' squares, six pixels each, in their cameras' colours: camera 1's
        // under camera 2's level.
        const int level_two = plot.overlay.level_rows[1];
        for (std::size_t camera = 0; camera < 2; ++camera) {
            ASSERT_TRUE(plot.overlay.square[camera]);
            const int left = plot.overlay.square_column[camera];
            const int top = plot.overlay.square_row[camera];
            EXPECT_EQ(top + 3, camera == 0 ? row_one : row_two);
            for (int row = top; row < top + 6; ++row) {
                for (int column = left; column < std::min(left + 6, last + 1); ++column) {
                    const bool under_two = camera == 0 && (row == level_two || row == level_two - 1) && plot.Dash(column);
                    EXPECT_EQ(plot.At(whole, column, row), camera == 0 && !under_two ? kOne : kTwo) << camera << ": " << column << "," << row;
                }
            }
        }
    }
}

// A paint puts the plot together a rect at a time: the frame's sides, the levels' rows, the
// squares and the columns a tick changed; wherever the ring's storage wraps, at every column.
TEST(PlotStrip, ARectPutTogetherAloneIsThatRectOfTheWhole) {
    for (int wrap = 0; wrap < 100; ++wrap) {
        SCOPED_TRACE(wrap);
        const Plot plot(2.0, 4.0, {4.0, 6.0}, kNow + wrap * 600'000 / 98);
        const PlotStrip& strip = plot.strip;
        const std::vector<std::uint32_t> whole = plot.Whole();
        const int w = strip.Width();
        const int h = strip.Height();
        const int level = plot.overlay.level_rows[0];
        const int square = plot.overlay.square_column[1];
        const std::array<std::array<int, 4>, 8> rects{{{0, 0, 2, h},
                                                       {w - 1, 0, 1, h},
                                                       {0, level - 1, w, 2},
                                                       {std::max(square, 0), plot.overlay.square_row[1], std::min(square + 6, w) - std::max(square, 0), 6},
                                                       {w - 9, 0, 9, h},
                                                       {w - 5, 3, 5, h - 3},
                                                       {37, level - 3, 7, 9},
                                                       {1, 5, w - 1, 20}}};
        for (const auto& [x, y, rw, rh] : rects) {
            if (rw <= 0 || rh <= 0) continue;  // the square left of the window
            const std::vector<std::uint32_t> part = plot.Part(x, y, rw, rh);
            int differ = 0;
            for (int row = 0; row < rh; ++row) {
                for (int column = 0; column < rw; ++column) {
                    differ += part[static_cast<std::size_t>(row * rw + column)] != plot.At(whole, x + column, y + row);
                }
            }
            EXPECT_EQ(differ, 0) << "rect " << x << "," << y << " " << rw << "x" << rh;
        }
    }
}

}  // namespace

namespace {

// The plot scrolls by whole steps, not by a column at each tick: between scrolls, what a tick
// adds goes into the columns ahead of now, and now stays within the last step's columns.
TEST(PlotStrip, ThePlotScrollsByWholeStepsWithNowInTheLastOne) {
    std::deque<ShareSample> one;
    std::deque<ShareSample> two;
    const PlotLines lines{&one, &two};
    PlotStrip strip;
    constexpr std::int64_t kColumnMs = 600'000 / 98;  // a column of a plot 98 wide, rounded down
    std::int64_t now = kNow;
    one.push_back({now, 1.0});
    two.push_back({now, 2.0});
    strip.Reset({98, 50, 10.0}, {kBase, 0xffdcdcdc, kInk, {kOne, kTwo}}, now, lines);
    int scrolls = 0;
    constexpr int kTicks = 64;
    for (int tick = 0; tick < kTicks; ++tick) {
        now += kColumnMs + 1;  // a little more than a column: one column on at every tick
        one.push_back({now, tick % 2 == 0 ? 3.0 : 1.0});
        two.push_back({now, 2.0});
        const activity::ColumnSpan changed = strip.Advance(now, lines);
        scrolls += changed.from == 0;
        const std::int64_t at = strip.WindowColumn(now);
        EXPECT_GE(at, strip.Width() - PlotStrip::kScrollStep) << tick;
        EXPECT_LT(at, strip.Width()) << tick;
        // The newest sample drawn where it is, ahead of the columns it scrolls by.
        const std::uint32_t drawn =
            strip.Pixels()[static_cast<std::size_t>(strip.RowOf(one.back().percent) * strip.Width() +
                                                    (strip.RingStart() + at) % strip.Width())];
        EXPECT_EQ(drawn, kOne) << tick;
    }
    // A whole repaint of the plot at most once in four ticks, and still the plot moves on.
    EXPECT_LE(scrolls, kTicks / 4);
    EXPECT_GE(scrolls, 2);
}

}  // namespace
