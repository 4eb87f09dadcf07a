#!/usr/bin/env python3
"""The preview benchmark's arithmetic: medians, ratios, spreads, goals and the rows they fill."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import report  # noqa: E402


def figures(*lines):
    return report.Figures(["\t".join(str(f) for f in line) for line in lines])


META = [("meta", "seconds_per_side", "20")]


class Arithmetic(unittest.TestCase):
    def test_median(self):
        cases = [
            (["1.12"], "1.12"),
            (["1.35", "0.98", "1.12"], "1.12"),        # sorted by value, kept as written
            (["1.10", "0.9", "1.20"], "1.10"),
            (["1.12", "1.13"], "1.125"),               # the mean of the two middle ones
            (["0.3", "0.1", "0.2", "10"], "0.25"),
            (["9", "10", "0.5"], "9"),                 # by value, not as text ("10" < "9")
            (["0.123456789", "0.2"], "0.161728"),      # six significant digits
        ]
        for values, want in cases:
            with self.subTest(values=values):
                self.assertEqual(report.median(values), want)

    def test_ratio_pairs_the_two_sides_and_refuses_a_bare_side_of_nothing(self):
        self.assertEqual(report.ratio("0.03400", "0.03150"), "1.08")
        self.assertEqual(report.ratio("0.01", "0.03"), "0.33")
        self.assertIsNone(report.ratio("0.03", "0.00000"))

    def test_spread_and_goals(self):
        self.assertEqual(report.spread(["1.2", "0.95", "1.075"]), "0.95–1.20")
        self.assertEqual(report.spread(["0.061", "0.0585"], unit=" s"), "0.06–0.06 s")
        self.assertEqual(report.goal_of("scene"), 1.5)
        self.assertEqual(report.goal_of("file2"), 1.3)
        self.assertEqual(report.goal_of("rtsp720"), 1.2)
        self.assertEqual(report.verdict(1.2, 1.2), "met")  # the goal is "at most"
        self.assertEqual(report.verdict(1.21, 1.2), "not met")


class Rows(unittest.TestCase):
    def test_cost_row_takes_the_median_of_each_column_and_judges_the_median_ratio(self):
        f = figures(*META, ("text", "rtsp720", "camera 1 on RTSP", "`uridecodebin3 …`"),
                    ("cost", "rtsp720", 1, "0.06000", "0.05000", "0.00400", "30.0"),
                    ("cost", "rtsp720", 2, "0.05000", "0.05000", "0.00500", "30.1"),
                    ("cost", "rtsp720", 3, "0.07000", "0.05000", "0.00450", "29.9"))
        self.assertEqual(f.ratios("rtsp720"), ["1.20", "1.00", "1.40"])
        self.assertEqual(
            f.cost_row("rtsp720"),
            "| rtsp720 | camera 1 on RTSP | `uridecodebin3 …` | 1.20 s | 1.00 s | 1.20, 1.00, 1.40 | **1.20x** | "
            "1.00–1.40 | ≤ 1.2x met | 0.09 s |")
        self.assertEqual(f.case_line("rtsp720"), "rtsp720: median 1.20x (goal ≤ 1.2x)")

    def test_a_median_above_the_goal_is_not_met(self):
        f = figures(*META, ("text", "file2", "P", "B"),
                    ("cost", "file2", 1, "0.07000", "0.05000", "0", "30"),
                    ("cost", "file2", 2, "0.06600", "0.05000", "0", "30"))
        self.assertIn("| 1.40, 1.32 | **1.36x** | 1.32–1.40 | ≤ 1.3x not met |", f.cost_row("file2"))
        self.assertEqual(f.case_line("file2"), "file2: median 1.36x (goal ≤ 1.3x)")

    def test_round_line_says_which_side_went_first(self):
        f = figures(*META, ("cost", "scene", 1, "0.01500", "0.01000", "0.00600", "30.0"),
                    ("cost", "scene", 2, "0.01000", "0.01000", "0.00600", "30.0"),
                    ("cost", "scene", 3, "0.01000", "0.00000", "0.00600", "30.0"))
        self.assertEqual(
            f.round_line("scene", 1),
            "scene round 1 (program first): program 0.30 s, bare 0.20 s of processor time in 20 s: 1.50x "
            "(the bare pipeline ran at 30.0 frames a second; the display server drew for 0.12 s)")
        self.assertTrue(f.round_line("scene", 2).startswith("scene round 2 (bare first): program 0.20 s"))
        self.assertIsNone(f.round_line("scene", 3))

    def test_wayland_rows_keep_the_compositor_apart_and_the_fakesink_row_has_no_goal(self):
        f = figures(*META, ("text", "wayland-scene", "P", "`… ! waylandsink`"),
                    ("text", "wayland-scene-fakesink", "P", "`… ! fakesink`"),
                    ("cost", "wayland-scene", 1, "0.04500", "0.03000", "0.15000", "30.0", "0.14000"),
                    ("cost", "wayland-scene", 2, "0.04000", "0.02500", "0.13000", "29.9", "0.12000"),
                    ("cost", "wayland-scene-fakesink", 1, "0.04500", "0.02000", "0.15000", "30.0", "0"),
                    ("cost", "wayland-scene-fakesink", 2, "0.04000", "0.02000", "0.13000", "30.0", "0"))
        cases = [
            ("wayland-scene", "| 1.50, 1.60 | **1.55x** | 1.50–1.60 | ≤ 1.5x not met | 2.80 s (bare side: 2.60 s) |",
             "wayland-scene: median 1.55x (goal ≤ 1.5x)"),
            ("wayland-scene-fakesink", "| 2.25, 2.00 | **2.12x** | 2.00–2.25 | — (reference) | 2.80 s (bare side: 0.00 s) |",
             "wayland-scene-fakesink: median 2.125x"),
        ]
        for case, row_end, line in cases:
            with self.subTest(case=case):
                self.assertTrue(f.cost_row(case).endswith(row_end), f.cost_row(case))
                self.assertEqual(f.case_line(case), line)
        self.assertTrue(f.round_line("wayland-scene", 2).endswith(
            "the display server drew for 2.60 s, for the bare pipeline 2.40 s)"))

    def test_start_rows_judge_only_the_file(self):
        tries = [("0.041", "0.060", "0.006"), ("0.035", "0.053", "0.007"), ("0.050", "0.067", "0.005")]
        lines = [("text", "start-file", "a file"), ("text", "start-rtsp", "a camera")]
        lines += [("start", "start-file", i + 1, *t) for i, t in enumerate(tries)]
        lines += [("start", "start-rtsp", i + 1, *t) for i, t in enumerate(tries)]
        f = figures(*lines)
        self.assertEqual(f.start_row("start-file"),
                         "| start-file | a file | 0.04 s | 0.060, 0.053, 0.067 | **0.06** s | 0.05–0.07 s | "
                         "0.006 s | ≤ 0.5 s met |")
        self.assertTrue(f.start_row("start-rtsp").endswith("| 0.006 s | — |"))
        self.assertEqual(f.case_line("start-file"), "start-file: moving after 0.060 s (median)")

    def test_table_keeps_the_order_of_the_run_and_leaves_out_empty_sections(self):
        meta = {"started_at": "2027-01-01 15:00 UTC", "processors": "2", "load_before": "0.1 0.2 0.3",
                "load_after": "0.4 0.5 0.6", "program": "/p/changecam", "build_type": "RelWithDebInfo",
                "revision": "abc1234", "clock_tick": "100", "seconds_per_side": "20", "rounds": "1",
                "settle": "5", "bare_settle": "3"}
        lines = [("meta", k, v) for k, v in meta.items()]
        for case in ("mjpeg720", "file2"):
            lines += [("text", case, "P", "B"), ("cost", case, 1, "0.05000", "0.05000", "0", "30")]
        table = figures(*lines).table().split("\n")
        self.assertEqual(table[0], "### Previews: the program against the bare pipelines")
        self.assertEqual(table[2], "Run 2027-01-01 15:00 UTC by `bench/preview.sh` on 2 processors (load average "
                                   "0.1 0.2 0.3 at the start, 0.4 0.5 0.6 at the end).")
        self.assertEqual(table[3], "Program: `/p/changecam`, build type **RelWithDebInfo**, revision abc1234.")
        self.assertIn("100 ticks a second) over 20 s, in 1 rounds; the program measured 5 s", table[5])
        rows = [line.split(" | ")[0] for line in table if line.startswith("| ") and "---" not in line]
        self.assertEqual(rows, ["| case", "| mjpeg720", "| file2"])
        self.assertFalse(any("XGetImage" in line for line in table))


if __name__ == "__main__":
    unittest.main()
