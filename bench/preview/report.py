#!/usr/bin/env python3
"""The figures of bench/preview.sh: medians, spreads, goals and the tables it prints.

bench/preview.sh measures and appends one tab-separated line a figure to a file; this reads
that file and says what the figures come to. Lines (fields separated by tabs):

    meta   KEY VALUE                          started_at, processors, load_before,
                                              load_after, program, build_type, revision,
                                              clock_tick, seconds_per_side, rounds, settle,
                                              bare_settle
    cost   CASE ROUND PROGRAM BARE DISPLAY FPS [BARE_DISPLAY]
                                              processor seconds a second of wall time of
                                              each side and of the display server, and the
                                              bare pipeline's frames a second a sink; the
                                              display server's time on the bare side where
                                              the bare pipeline draws on it too
    text   CASE PROGRAM_TEXT [BARE_TEXT]      what a case runs: each side of a cost case,
                                              the source of a start case
    start  CASE TRY SHOWN MOVING SPAN         seconds after OK, and the look's width

Usage:
    report.py round FIGURES CASE ROUND   one round's line for the log; fails when the bare
                                         pipeline took no processor time
    report.py case FIGURES CASE          a case's median against its goal, for the log
    report.py table FIGURES              the tables docs/performance.md quotes
"""

import sys

GOALS = {"scene": 1.5, "file2": 1.3, "start-file": 0.5, "wayland-scene": 1.5,
         "wayland-scene-fakesink": None}
DEFAULT_GOAL = 1.2

def goal_of(case):
    return GOALS.get(case, DEFAULT_GOAL)


def fixed(value, places=2):
    return f"{float(value):.{places}f}"


def median(values):
    """The middle value as it was written, or the mean of the two middle ones to six
    significant digits (as the log shows it)."""
    ordered = sorted(values, key=float)
    if not ordered:
        raise ValueError("no values")
    n = len(ordered)
    if n % 2:
        return ordered[n // 2]
    return f"{(float(ordered[n // 2 - 1]) + float(ordered[n // 2])) / 2:.6g}"


def ratio(program, bare):
    """Program over bare, two decimals; None when the bare side took no time."""
    bare = float(bare)
    return None if bare <= 0 else fixed(float(program) / bare)


def spread(values, places=2, unit=""):
    ordered = sorted(float(v) for v in values)
    return f"{fixed(ordered[0], places)}–{fixed(ordered[-1], places)}{unit}"


def verdict(value, goal):
    return "met" if value <= goal else "not met"


def goal_text(case, value):
    """The goal and whether the value meets it; a row there for reference has none."""
    goal = goal_of(case)
    return "— (reference)" if goal is None else f"≤ {goal}x {verdict(value, goal)}"


class Figures:
    def __init__(self, lines):
        self.meta, self.costs, self.texts, self.starts = {}, {}, {}, {}
        self.order = []  # cases in the order they ran
        for line in lines:
            fields = line.rstrip("\n").split("\t")
            kind = fields[0]
            if kind == "meta":
                self.meta[fields[1]] = fields[2]
                continue
            if kind not in ("cost", "text", "start"):
                continue
            case = fields[1]
            if case not in self.order:
                self.order.append(case)
            if kind == "cost":
                self.costs.setdefault(case, []).append((fields[2:8] + [""])[:6])
            elif kind == "text":
                self.texts[case] = fields[2:4] + [""] * (4 - len(fields))
            else:
                self.starts.setdefault(case, []).append(fields[2:6])

    @classmethod
    def read(cls, path):
        with open(path, encoding="utf-8") as f:
            return cls(f.readlines())

    def window(self, rate):
        """Processor seconds a second, as seconds over one measuring window."""
        return fixed(float(rate) * float(self.meta["seconds_per_side"]))

    def ratios(self, case):
        return [ratio(r[1], r[2]) for r in self.costs[case]]

    def round_line(self, case, round_number):
        for number, program, bare, display, fps, bare_display in self.costs[case]:
            if number != str(round_number):
                continue
            r = ratio(program, bare)
            if r is None:
                return None
            first = "program first" if int(number) % 2 else "bare first"
            seconds = self.meta["seconds_per_side"]
            return (f"{case} round {number} ({first}): program {self.window(program)} s, "
                    f"bare {self.window(bare)} s of processor time in {seconds} s: {r}x "
                    f"(the bare pipeline ran at {fps} frames a second; the display server drew for "
                    f"{self.window(display)} s{self.bare_display_text(bare_display)})")
        raise KeyError(f"no round {round_number} of {case}")

    def bare_display_text(self, bare_display):
        return f", for the bare pipeline {self.window(bare_display)} s" if bare_display else ""

    def case_line(self, case):
        if case in self.starts:
            return f"{case}: moving after {median([s[2] for s in self.starts[case]])} s (median)"
        goal = goal_of(case)
        return f"{case}: median {median(self.ratios(case))}x" + ("" if goal is None else f" (goal ≤ {goal}x)")

    def cost_row(self, case):
        rounds = self.costs[case]
        ratios = self.ratios(case)
        med = median(ratios)
        program_text, bare_text = self.texts[case]
        display = f"{self.window(median([r[3] for r in rounds]))} s"
        if all(r[5] for r in rounds):
            display += f" (bare side: {self.window(median([r[5] for r in rounds]))} s)"
        return (f"| {case} | {program_text} | {bare_text} | {self.window(median([r[1] for r in rounds]))} s | "
                f"{self.window(median([r[2] for r in rounds]))} s | {', '.join(ratios)} | **{fixed(med)}x** | "
                f"{spread(ratios)} | {goal_text(case, float(med))} | {display} |")

    def start_row(self, case):
        tries = self.starts[case]
        moving = [t[2] for t in tries]
        med = median(moving)
        goal = f"≤ {goal_of(case)} s {verdict(float(med), goal_of(case))}" if case in GOALS else "—"
        return (f"| {case} | {self.texts[case][0]} | {fixed(median([t[1] for t in tries]))} s | {', '.join(moving)} | "
                f"**{fixed(med)}** s | {spread(moving, unit=' s')} | {fixed(median([t[3] for t in tries]), 3)} s | "
                f"{goal} |")

    def table(self):
        m = self.meta
        out = ["### Previews: the program against the bare pipelines", "",
               f"Run {m['started_at']} by `bench/preview.sh` on {m['processors']} processors (load average "
               f"{m['load_before']} at the start, {m['load_after']} at the end).",
               f"Program: `{m['program']}`, build type **{m['build_type']}**, revision {m['revision']}."]
        cost_cases = [c for c in self.order if c in self.costs]
        start_cases = [c for c in self.order if c in self.starts]
        if cost_cases:
            out += ["", f"Processor time (user + system of the whole process, /proc/PID/stat, {m['clock_tick']} ticks "
                    f"a second) over {m['seconds_per_side']} s, in {m['rounds']} rounds; the program measured "
                    f"{m['settle']} s after its picture moved, the bare pipeline {m['bare_settle']} s after its first "
                    "frames; the side that goes first alternates, and each round's ratio pairs the two sides of "
                    "that round. The test servers' own time counts for neither side; the display server's drawing "
                    "for the program is shown apart, not in the ratio.", "",
                    "| case | the program's preview | the bare pipeline | program (median) | bare (median) | "
                    "program / bare, each round | median | spread | goal | display server (median) |",
                    "|---|---|---|---|---|---|---|---|---|---|"]
            out += [self.cost_row(c) for c in cost_cases]
        if start_cases:
            out += ["", "From the Return that accepts the video-source dialog to the source's picture (a ball on "
                    "black) in camera 1's panel, and on to that picture moving, each try in a fresh program with "
                    "the built-in test scene showing before. The panel is looked at with one XGetImage of its "
                    "rectangle every few milliseconds (bench/preview/panel_watch), not with screenshots "
                    "(ImageMagick takes 0.1–0.2 s a screenshot here). Each time is the end of the first look that "
                    "saw it, so an upper bound; it happened after the start of the look before: the resolution "
                    "column is the median width of that interval. The times include starting xdotool to send the "
                    "key (a few ms).", "",
                    "| case | source | first picture (median) | moving, each try (s) | moving (median) | spread | "
                    "resolution | goal |",
                    "|---|---|---|---|---|---|---|---|"]
            out += [self.start_row(c) for c in start_cases]
        return "\n".join(out)


def main(argv):
    if len(argv) < 3 or argv[1] not in ("round", "case", "table"):
        print(__doc__.split("Usage:")[1].rstrip(), file=sys.stderr)
        return 2
    figures = Figures.read(argv[2])
    if argv[1] == "round":
        line = figures.round_line(argv[3], argv[4])
        if line is None:
            print(f"{argv[3]}: the bare pipeline took no processor time at all", file=sys.stderr)
            return 1
        print(line)
    elif argv[1] == "case":
        print(figures.case_line(argv[3]))
    else:
        print(figures.table())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
