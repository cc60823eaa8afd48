#!/usr/bin/python3
"""What the debugger costs while it does not stop: each workload of bench/workloads/ run plain,
in the terminal debugger with no breakpoint (it only continues), and in it with 100 breakpoints
on lines that never run (after the script's end), the three runs alternating round after round;
the medians count, and each debugged run's ratio to the plain one is taken round by round.

  bench/debugger.py [--rounds R] [--only NAME,...] VORANEX
"""

import argparse
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
WORKLOADS = HERE / "workloads"
sys.path.insert(0, str(HERE))
from interpreter import expand  # noqa: E402  the workloads' sizes, as the throughput figures write them

# name, repeat count, further scripts it opens
SUITE = [
    ("nested-for", 30000, []),
    ("integer-if", 15000, []),
    ("do-loop", 30000, []),
    ("strings", 30000, []),
    ("side-by-side", 3000, ["side-worker"]),
]
UNREACHED = 100  # lines after the script's end, each with a breakpoint


def prepare(name, size, extra, directory):
    for script in [name] + extra:
        text = expand((WORKLOADS / (script + ".scr")).read_text(), size)
        if script == name:
            text += "".join("u%% = %d\n" % k for k in range(UNREACHED))
        (directory / (script + ".scr")).write_text(text)
    first = len(expand((WORKLOADS / (name + ".scr")).read_text(), size).splitlines()) + 1
    breaks = "".join("break %s.scr:%d\n" % (name, first + k) for k in range(UNREACHED))
    return {"plain": None, "debugger": "continue\n", "100 breakpoints": breaks + "continue\n"}


def timed(argv, stdin, cwd):
    start = time.monotonic()
    done = subprocess.run(argv, input=(stdin or "").encode(), cwd=cwd, capture_output=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("debugger.py: %s ended with %d\n%s" % (" ".join(argv), done.returncode, done.stderr.decode()[-2000:]))
    return seconds, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--only", default="")
    parser.add_argument("voranex")
    args = parser.parse_args()
    voranex = str(Path(args.voranex).resolve())
    only = set(filter(None, args.only.split(",")))
    print("debugger attached, not stopping: medians of %d interleaved rounds (seconds), ratio to plain" % args.rounds)
    print("%-14s %9s %9s %7s %16s %7s" % ("workload", "plain", "debugger", "ratio", "100 breakpoints", "ratio"))
    for name, size, extra in SUITE:
        if only and name not in only:
            continue
        with tempfile.TemporaryDirectory() as d:
            ways = prepare(name, size, extra, Path(d))
            times = {way: [] for way in ways}
            ratios = {way: [] for way in ways}
            outputs = {}
            for _ in range(args.rounds):
                for way, commands in ways.items():
                    argv = [voranex, "--headless"] + (["--debug"] if commands is not None else []) + [name + ".scr"]
                    seconds, out = timed(argv, commands, d)
                    times[way].append(seconds)
                    outputs.setdefault(way, out)
                    if outputs[way] != outputs["plain"]:
                        sys.exit("debugger.py: %s printed something else in the debugger" % name)
                for way in ways:
                    ratios[way].append(times[way][-1] / times["plain"][-1])
            med = {way: statistics.median(t) for way, t in times.items()}
            print("%-14s %9.3f %9.3f %6.3fx %16.3f %6.3fx" % (
                name, med["plain"], med["debugger"], statistics.median(ratios["debugger"]),
                med["100 breakpoints"], statistics.median(ratios["100 breakpoints"])))


if __name__ == "__main__":
    main()
