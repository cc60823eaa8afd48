#!/usr/bin/python3
"""Bounded memory and prompt stops, headless, each beside its yardstick in the same run.

Memory: the peak resident memory of a script of 100 MB of straight-line code (8 million lines,
each run once), beside the script's size and an empty script's peak (what the program itself
costs). The runs alternate; medians count.

Stops: the milliseconds from SIGTERM to the end of the program (its clean-up included), the
signal sent while the program is busy in a loop of short lines (the yardstick: a stop is looked
for between lines), in the middle of one line of 2,000,000 terms (a line that runs for about a
second), and in the idle wait of a script that polls for a key. The runs alternate; medians and
the most count, beside the time the long line's whole run takes.

  bench/safety.py [--rounds R] VORANEX
"""

import argparse
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def write_script(path, lines):
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode())


def peak_kib(command, cwd):
    """Runs the command under GNU time; its peak resident memory in KiB."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, stdin=subprocess.DEVNULL, text=True)
    if result.returncode != 0:
        sys.exit(f"safety.py: {command} ended with {result.returncode}: {result.stderr.strip()}")
    return int(result.stderr.strip().splitlines()[-1])


def stop_milliseconds(command, cwd, delay):
    """Starts the command, sends SIGTERM `delay` seconds after its first copy exists, and
    returns the milliseconds until it has ended; it must end with status 4 and leave no copy."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
    copy = Path(cwd) / "temp" / "Temp1.tmp"
    while not copy.exists():
        time.sleep(0.001)
    time.sleep(delay)
    sent = time.perf_counter()
    process.send_signal(signal.SIGTERM)
    status = process.wait()
    milliseconds = (time.perf_counter() - sent) * 1000
    if status != 4 or any((Path(cwd) / "temp").iterdir()):
        sys.exit(f"safety.py: {command} ended with {status}, temp holding {list((Path(cwd) / 'temp').iterdir())}")
    return milliseconds


def seconds_of(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("voranex")
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    voranex = str(Path(args.voranex).resolve())

    with tempfile.TemporaryDirectory() as work:
        w = Path(work)
        write_script(w / "empty.scr", ["begin", "system"])
        lines = 8_066_000  # of 13 bytes: 100 MiB
        with open(w / "large.scr", "wb") as f:
            f.write(b"dim x as integer\r\nbegin\r\n")
            for _ in range(lines // 1000):
                f.write(b"x% = x% + 1\r\n" * 1000)
            f.write(b"print x%\r\nsystem\r\n")
        size_kib = (w / "large.scr").stat().st_size // 1024
        empty, large = [], []
        for _ in range(args.rounds):
            empty.append(peak_kib([voranex, "--headless", "empty.scr"], work))
            large.append(peak_kib([voranex, "--headless", "large.scr"], work))
        e, l = statistics.median(empty), statistics.median(large)
        print(f"Peak resident memory, median of {args.rounds} rounds")
        print(f"  {'empty script':40} {e:10.0f} KiB")
        print(f"  {'100 MB script, 8 million lines':40} {l:10.0f} KiB   (the script: {size_kib} KiB)")
        print(f"  above the empty script: {(l - e) / size_kib:.2f} times the script's size")
        (w / "large.scr").unlink()

        write_script(w / "busy.scr", ["begin", "do", "x% = x% + 1", "loop"])
        write_script(w / "poll.scr", ["begin", "do", "t$ = time$", "k$ = inkey$", "loop"])
        terms = 2_000_000
        write_script(w / "line.scr", ["dim x as integer", "begin", "x% = " + " + ".join(["1"] * terms), "system"])
        whole_line = statistics.median(seconds_of([voranex, "--headless", "line.scr"], work) for _ in range(3))
        cases = {
            "busy in a loop of short lines": ("busy.scr", 0.2),
            f"in a line of {terms:,} terms": ("line.scr", 0.2),
            "in the idle wait of a polling script": ("poll.scr", 0.2),
        }
        times = {name: [] for name in cases}
        for _ in range(args.rounds):
            for name, (script, delay) in cases.items():
                times[name].append(stop_milliseconds([voranex, "--headless", script], work, delay))
        print()
        print(f"SIGTERM to the end of the program (clean-up included), {args.rounds} rounds: median (most)")
        for name, values in times.items():
            print(f"  {name:40} {statistics.median(values):7.1f} ms ({max(values):.1f})")
        print(f"  (the whole run of the {terms:,}-term line without a stop: {whole_line:.2f} s)")


if __name__ == "__main__":
    main()
