#!/usr/bin/env python3
"""What the waits inside statements cost: a replayed window drag headless (the page flip's
retrace), an animation synchronised with the retrace in a real window (under Xvfb when no
display is set), and a loop throttled with --speed, beside the goals they must meet.

Usage: bench/waits.py [path/to/voranex] [--before OLD] [--runs N] [--only drag,animation,speed]

Processor time is the rusage (user and system) of a whole run; runs of the two sides of a
comparison are interleaved and their medians compared. --before times an older build beside
the drag's figures (a voranex executable).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from idle import Display  # noqa: E402

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
TICKS_PER_SECOND = 1193182 / 65536

DRAG_SCRIPT = "\n".join([
    "begin", "init gui 640 480 32", 'set window w% = 100 100 200 150 "drag me"', "do", "e% = event", "loop", ""])
DRAGS = 40
DRAG_PASSES = 1000 + DRAGS * 100 + 100

# Once a frame (out of a retrace, then to the start of the next) it draws a box and polls, for
# @TICKS@ ticks of the BIOS clock, and prints the frames it drew. Without the waits it draws
# flat out: what a frame's drawing costs.
ANIMATION_SCRIPT = "\n".join([
    "begin", "init gui 320 200 32", 'set window w% = 10 10 200 150 "frames"', "def seg = 64",
    "t% = peek(108)", "do", "loop until peek(108) <> t%", "t% = peek(108)", "n% = 0", "do",
    "@WAIT@", "draw fillbox 10 30 60 80 rgb n% 0 0", "e% = event", "n% = n% + 1", "if n% > 30000", "n% = 0",
    "k% = k% + 1", "end if", "d% = peek(108) - t%", "if d% < 0", "d% = d% + 256", "end if",
    "loop until d% >= @TICKS@", "exit gui", "print k%", "print n%", "system", ""])
WAITS = "wait 986 8 8\nwait 986 8"

# Nested loops of a known number of lines: 90,000 a round of the outer loop (three a round of
# the inner), which runs one round less than its bound, and the first and last line.
SPEED_SCRIPT = "begin\nfor i% = 1 to @ROUNDS@\nfor j% = 1 to 30000\nx% = x% + 1\nnext\nnext\nsystem\n"


def speed_lines(rounds):
    return 90000 * (rounds - 1) + 2


def run(command, cwd, env=None):
    """Wall seconds, processor seconds and standard output of a whole run."""
    t0 = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    return time.monotonic() - t0, usage.ru_utime + usage.ru_stime, out.decode()


def interleaved(runs, commands):
    """Each named command `runs` times, in turn; the median (wall, processor) of each, and the
    last output."""
    times = {name: ([], []) for name in commands}
    outputs = {}
    for _ in range(runs):
        for name, (command, cwd, env) in commands.items():
            wall, cpu, out = run(command, cwd, env)
            times[name][0].append(wall)
            times[name][1].append(cpu)
            outputs[name] = out
    return {name: (statistics.median(w), statistics.median(c)) for name, (w, c) in times.items()}, outputs


def row(case, value, goal=None, ok=True):
    verdict = "" if goal is None else f"goal {goal:<10} {'met' if ok else 'NOT MET'}"
    print(f"  {case:<62} {value:>24}   {verdict}", flush=True)


def drag(work, builds, runs):
    with open(os.path.join(work, "drag.scr"), "w") as f:
        f.write(DRAG_SCRIPT)
    lines = []
    for i in range(DRAGS):
        at = 1000 + i * 100
        a, b = ((150, 108), (250, 208)) if i % 2 == 0 else ((250, 208), (150, 108))
        middle = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        lines += [f"at {at} mouse {a[0]} {a[1]} 1", f"at {at + 10} mouse {middle[0]} {middle[1]} 1",
                  f"at {at + 20} mouse {b[0]} {b[1]} 1", f"at {at + 30} mouse {b[0]} {b[1]} 0"]
    with open(os.path.join(work, "drags.replay"), "w") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(work, "none.replay"), "w") as f:
        f.write("# nothing\n")
    commands = {}
    for label, voranex in builds.items():
        for replay in ("drags", "none"):
            commands[(label, replay)] = ([voranex, "--headless", "--max-passes", str(DRAG_PASSES), "--input",
                                          f"{replay}.replay", "drag.scr"], work, None)
    medians, _ = interleaved(runs, commands)
    print(f"a replayed drag, headless: {DRAGS} drags of a window at 640 x 480 in {DRAG_PASSES} passes against "
          f"the same passes without them (medians of {runs})")
    for label in builds:
        with_drags, without = medians[(label, "drags")], medians[(label, "none")]
        per_drag = (with_drags[1] - without[1]) / DRAGS * 1000
        row(f"{label}: processor time with drags / without ({with_drags[0]:.2f} s wall)",
            f"{with_drags[1]:.3f} s / {without[1]:.3f} s")
        row(f"{label}: a drag beyond the run without it", f"{per_drag:.2f} ms CPU",
            "<= 1 ms" if label == "now" else None, per_drag <= 1)


def animation(work, voranex, runs, seconds, label):
    ticks = round(seconds * TICKS_PER_SECOND)
    for name, wait, count in (("waits.scr", WAITS, ticks), ("flat.scr", "", ticks), ("none.scr", WAITS, 0)):
        with open(os.path.join(work, name), "w") as f:
            f.write(ANIMATION_SCRIPT.replace("@WAIT@", wait).replace("@TICKS@", str(count)))
    display = Display()
    try:
        env = dict(os.environ, DISPLAY=display.name)
        env.pop("WAYLAND_DISPLAY", None)
        commands = {name: ([voranex, "--window", "--exit", "--text-dump", f"{name}.txt", f"{name}.scr"], work, env)
                    for name in ("waits", "flat", "none")}
        medians, _ = interleaved(runs, commands)
    finally:
        display.close()
    frames = {}
    for name in ("waits", "flat"):
        with open(os.path.join(work, f"{name}.txt")) as f:
            k, n = (int(x) for x in f.read().split()[:2])
            frames[name] = k * 30001 + n
    length = ticks / TICKS_PER_SECOND
    empty = medians["none"][1]
    drawing = (medians["flat"][1] - empty) / frames["flat"]  # a frame's lines, flat out
    beyond = (medians["waits"][1] - empty - frames["waits"] * drawing) / length * 100
    print(f"{label}: an animation in the window, {length:.1f} s, synchronised with the retrace or not "
          f"(medians of {runs})")
    row("with the waits: frames a second", f"{frames['waits'] / length:.1f}", ">= 59", frames["waits"] / length >= 59)
    row("without: frames a second", f"{frames['flat'] / length:.0f}")
    row("processor time with the waits / without / neither frames", f"{medians['waits'][1]:.3f} / "
        f"{medians['flat'][1]:.3f} / {empty:.3f} s")
    row("with the waits, beyond its frames' drawing", f"{beyond:.2f} % of a core", "<= 5 %", beyond <= 5)


def speed(work, voranex, runs, seconds):
    """A run of so many lines that it takes a tenth of `seconds` at full speed, then at a tenth
    of that speed: its rate from its wall time (less an empty run's), and its share of a core."""
    with open(os.path.join(work, "empty.scr"), "w") as f:
        f.write("begin\nsystem\n")

    def script(rounds):
        with open(os.path.join(work, "count.scr"), "w") as f:
            f.write(SPEED_SCRIPT.replace("@ROUNDS@", str(rounds)))

    # The size: about a tenth of `seconds` at full speed, within the 16-bit bound (a bound
    # of 32767 would never be passed).
    rounds = 200
    script(rounds)
    for _ in range(2):
        wall = run([voranex, "--headless", "count.scr"], work)[0]
        rounds = max(2, min(32000, int(rounds * seconds / 10 / max(wall, 0.001))))
        script(rounds)
    lines = speed_lines(rounds)
    full, _ = interleaved(runs, {"full": ([voranex, "--headless", "count.scr"], work, None),
                                 "empty": ([voranex, "--headless", "empty.scr"], work, None)})
    start_up = full["empty"][0]
    full_rate = lines / (full["full"][0] - start_up)
    rate = int(full_rate / 10)
    slow, _ = interleaved(runs, {"tenth": ([voranex, "--headless", "--speed", str(rate), "count.scr"], work, None)})
    wall, cpu = slow["tenth"]
    slow_rate = lines / (wall - start_up)
    print(f"{lines:,} lines of nested loops at full speed and with --speed {rate} (a tenth), headless "
          f"(medians of {runs}; start-up {start_up * 1000:.0f} ms taken off)")
    row("full speed: lines a second (wall, processor time)",
        f"{full_rate / 1e6:.1f} M ({full['full'][0]:.2f} s, {full['full'][1]:.2f} s)")
    error = (slow_rate / rate - 1) * 100
    row(f"--speed {rate}: lines a second over {wall:.1f} s", f"{slow_rate / 1e6:.2f} M ({error:+.1f} %)",
        "within 5 %", abs(error) <= 5)
    share = cpu / wall
    row(f"--speed {rate}: processor time ({cpu:.2f} s) over the wall time", f"{share * 100:.1f} % of a core",
        "<= 10 %", share <= 0.1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("voranex", nargs="?", default=os.path.join(SOURCE, "build", "voranex"))
    parser.add_argument("--before", help="an older voranex to time beside the drag")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--seconds", type=float, default=5.0, help="length of the animation")
    parser.add_argument("--only", default="drag,animation,speed")
    args = parser.parse_args()
    voranex = os.path.realpath(args.voranex)
    only = args.only.split(",")
    work = tempfile.mkdtemp(prefix="voranex-waits-")
    load = os.getloadavg()[0]
    print(f"waits inside statements (load average {load:.1f} on {os.cpu_count()} processors)")
    if "drag" in only:
        builds = {"now": voranex}
        if args.before:
            builds = {"before": os.path.realpath(args.before), **builds}
        drag(work, builds, args.runs)
    has_window = b"not in this build" not in subprocess.run([voranex, "--help"], capture_output=True).stdout
    if "animation" in only and has_window:
        if args.before:
            animation(work, os.path.realpath(args.before), args.runs, args.seconds, "before")
        animation(work, voranex, args.runs, args.seconds, "now")
    if "speed" in only and b"--speed" in subprocess.run([voranex, "--help"], capture_output=True).stdout:
        speed(work, voranex, args.runs, 10.0)


if __name__ == "__main__":
    main()
