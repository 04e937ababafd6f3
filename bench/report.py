"""Reads the benchmark runs' JSON, times the game's own start-up and prints one table.

Called by ./benchmark after the benchmarks ran; every figure it cannot get is "n/a" with
the reason, never a failure.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import tempfile
import time

NA = "n/a"
NOT_RUN = "did not run"  # ./benchmark --quick says why


class Missing(Exception):
    """A figure that could not be had, with the reason."""


def load_benchmarks(path):
    try:
        with open(path) as file:
            runs = json.load(file).get("benchmarks", [])
    except (OSError, ValueError) as error:
        raise Missing(f"no benchmark output ({error.__class__.__name__})")
    # A fixed iteration count shows in the name ("/iterations:5"); the table goes without it.
    return {re.sub(r"/iterations:\d+$", "", run["name"]): run for run in runs}


def bench(runs, name, *counters):
    run = runs.get(name)
    if run is None:
        raise Missing(f"{name} {NOT_RUN}")
    if run.get("error_occurred"):
        raise Missing(f"{name}: {run.get('error_message', 'failed')}")
    values = []
    for counter in counters:
        if counter not in run:
            raise Missing(f"{name} has no {counter}")
        values.append(run[counter])
    return values


def to_ms(run, value):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return value * scale.get(run.get("time_unit", "ns"), 1e-6)


def largest_level(levels_path):
    with open(levels_path) as file:
        levels = json.load(file)["levels"]
    best = max(
        range(len(levels)),
        key=lambda i: (
            levels[i]["size"][0] * levels[i]["size"][1],
            len(levels[i].get("movableObjects", [])),
        ),
    )
    level = levels[best]
    cars = len(level.get("movableObjects", []))
    return best, f"{level['size'][0]} x {level['size'][1]}, {cars} cars"


def run_game(args, work, script, env_extra=None, timeout=300):
    """Runs the game once under /usr/bin/time: wall seconds, peak RSS in MB, stdout."""
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as file:
        file.write(script)
    env = dict(os.environ, **(env_extra or {}))
    rss_path = os.path.join(work, "rss.txt")
    command = list(args) + ["--script", script_path]
    timed = os.access("/usr/bin/time", os.X_OK)
    if timed:
        command = ["/usr/bin/time", "-f", "%M", "-o", rss_path] + command
    start = time.perf_counter()
    result = subprocess.run(
        command, env=env, capture_output=True, text=True, timeout=timeout, cwd=work
    )
    wall = time.perf_counter() - start
    if result.returncode != 0:
        last = (result.stderr.strip().splitlines() or ["no output"])[-1]
        raise Missing(f"exit {result.returncode}: {last}")
    rss = None
    if timed:
        with open(rss_path) as file:
            rss = int(file.read().split()[-1]) / 1024.0
    return wall, rss, result.stdout


def headless(game, work, script, extra=()):
    # A run of one level keeps a throwaway data directory of its own.
    data = [] if "--level" in extra else ["--data-dir", tempfile.mkdtemp(dir=work)]
    return run_game([game, "--headless", *data, *extra], work, script)


def window(game, work, script, extra=()):
    shot = os.path.join(work, "shot.png")
    _, _, out = run_game(
        [game, "--screenshot", shot, "--frame-stats", *extra],
        work,
        script,
        {"SDL_VIDEODRIVER": "offscreen"},
    )
    stats = {}
    match = re.search(r"CPU per frame[^:]*: mean ([\d.]+) ms, p99 ([\d.]+) ms", out)
    if match:
        stats["cpu"] = (float(match[1]), float(match[2]))
    match = re.search(r"first frame ([\d.]+) ms after start; peak RSS ([\d.]+) MB", out)
    if match:
        stats["first"] = float(match[1])
        stats["rss"] = float(match[2])
    if not stats:
        raise Missing("--frame-stats printed no figures")
    return stats


class Table:
    def __init__(self):
        self.rows = []

    def add(self, what, compute):
        try:
            value, note = compute()
        except Missing as reason:
            value, note = NA, str(reason)
        except (OSError, subprocess.SubprocessError, ValueError, KeyError) as error:
            value, note = NA, f"{error.__class__.__name__}: {error}"
        self.rows.append((what, value, note))

    def print(self):
        width = max(len(row[0]) for row in self.rows)
        value_width = max(len(row[1]) for row in self.rows)
        print(f"{'figure'.ljust(width)}  {'value'.ljust(value_width)}  how")
        print(f"{'-' * width}  {'-' * value_width}  {'-' * 3}")
        for what, value, note in self.rows:
            print(f"{what.ljust(width)}  {value.ljust(value_width)}  {note}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--levels", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--quick", action="store_true", help="the slowest benchmarks were skipped")
    options = parser.parse_args()
    global NOT_RUN
    if options.quick:
        NOT_RUN = "was skipped by --quick"
    work, game = options.work, os.path.abspath(options.game)

    def loaded(name):
        try:
            return load_benchmarks(os.path.join(work, name))
        except Missing:
            return {}

    runs = loaded("bench.json")
    runs.update(loaded("window.json"))
    largest, largest_text = largest_level(options.levels)
    table = Table()

    def physics_step():
        name = "BM_PhysicsStep/10"
        time_value, allocs, bullet = bench(
            runs, name, "real_time", "allocs_per_step", "bullet_allocs_per_step"
        )
        ms = to_ms(runs[name], time_value)
        return (
            f"{ms * 1000:.1f} us",
            f"{name}: 15 x 15, 40 cars, 10 driving; {allocs:.2f} allocs, "
            f"{bullet:.2f} Bullet allocs a step",
        )

    def allocs_per_frame():
        name = f"BM_PlaythroughOfOneLevel/level:{largest}"
        (allocs,) = bench(runs, name, "steady_allocs_per_frame")
        return f"{allocs:.2f}", f"{name}: steady play on level {largest} ({largest_text})"

    def playthrough(name, note):
        def compute():
            (speed,) = bench(runs, name, "sim_seconds_per_wall_second")
            return f"{speed:.0f} x", f"{name}: simulated s per wall s, {note}"

        return compute

    def solver_all():
        name = "BM_SolveEveryShippedLevel"
        time_value, levels, states = bench(runs, name, "real_time", "levels", "states")
        ms = to_ms(runs[name], time_value)
        rate = states / (ms / 1000.0) if ms > 0 else 0.0
        return (
            f"{ms:.1f} ms",
            f"{name}: {levels:.0f} levels, {states:.0f} states, {rate / 1e6:.2f} M states/s",
        )

    def solver_rate():
        name = "BM_StatesPerSecond/leaveFirst:1"
        (rate,) = bench(runs, name, "states/s")
        return f"{rate / 1e6:.2f} M/s", f"{name}: searches that branch"

    starts = []

    def cold_start():
        for _ in range(options.runs):
            starts.append(headless(game, work, "quit\n"))
        wall = statistics.median(start[0] for start in starts)
        note = f"median of {options.runs} headless runs of a 'quit' script"
        if starts[0][1] is not None:
            note += f", peak RSS {statistics.median(start[1] for start in starts):.1f} MB"
        return f"{wall * 1000:.0f} ms", note

    def headless_rss():
        wall, rss, _ = headless(
            game, work, "press play\nautoplay\nwait 4\nquit\n", ("--level", str(largest))
        )
        if rss is None:
            raise Missing("no /usr/bin/time")
        return f"{rss:.1f} MB", f"headless, level {largest} won by autoplay ({wall:.1f} s wall)"

    def first_frame():
        firsts = []
        for _ in range(options.runs):
            stats = window(game, work, "quit\n")
            if "first" not in stats:
                raise Missing("--frame-stats printed no first frame")
            firsts.append(stats["first"])
        note = f"median of {options.runs} offscreen windows, --frame-stats"
        return f"{statistics.median(firsts):.0f} ms", note

    level_window = {}

    def window_rss():
        level_window.update(
            window(game, work, "press play\nautoplay\nwait 2\nquit\n", ("--level", str(largest)))
        )
        if "rss" not in level_window:
            raise Missing("--frame-stats printed no peak memory")
        return (
            f"{level_window['rss']:.1f} MB",
            f"offscreen window, level {largest} won by autoplay, --frame-stats",
        )

    def window_cpu():
        name = "BM_WindowFramesOfTheLargestLevel"
        try:
            mean, p99, frames, draws = bench(
                runs, name, "cpu_ms_mean", "cpu_ms_p99", "frames", "draw_calls"
            )
            return (
                f"{mean:.2f} / {p99:.2f} ms",
                f"{name}: {frames:.0f} frames while autoplay wins, {draws:.0f} draw calls a frame",
            )
        except Missing as reason:
            if "cpu" not in level_window:
                raise Missing(f"{reason}; --frame-stats gave none either")
            mean, p99 = level_window["cpu"]
            return f"{mean:.2f} / {p99:.2f} ms", f"--frame-stats, level {largest} ({reason})"

    def window_big_lot():
        name = "BM_WindowFramesOfA30By30LotWith150Cars"
        mean, p99, draws, mallocs = bench(
            runs, name, "cpu_ms_mean", "cpu_ms_p99", "draw_calls", "mallocs_per_frame"
        )
        return (
            f"{mean:.2f} / {p99:.2f} ms",
            f"{name}: {draws:.0f} draw calls and {mallocs:.0f} mallocs (driver's too) a frame",
        )

    table.add("physics step, busiest lot", physics_step)
    table.add("allocations per frame, largest level", allocs_per_frame)
    table.add(
        "playthrough speed, level 1",
        playthrough("BM_PlaythroughOfOneLevel/level:0", "fresh save, won with swipes"),
    )
    table.add(
        "playthrough speed, largest level",
        playthrough(f"BM_PlaythroughOfOneLevel/level:{largest}", "won with swipes"),
    )
    table.add(
        "playthrough speed, every level",
        playthrough("BM_PlaythroughOfEveryShippedLevel", "each level won by autoplay"),
    )
    table.add("solver, every level", solver_all)
    table.add("solver states per second", solver_rate)
    table.add("cold start, headless", cold_start)
    table.add("cold start, to first window frame", first_frame)
    table.add("peak RSS, headless", headless_rss)
    table.add("peak RSS, window", window_rss)
    table.add("window CPU frame mean / p99", window_cpu)
    table.add("window CPU frame mean / p99, 30 x 30 lot", window_big_lot)
    print()
    print(f"largest shipped level: {largest} ({largest_text})")
    table.print()


if __name__ == "__main__":
    main()
