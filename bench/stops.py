#!/usr/bin/python3
"""Stops in the middle of long work, and what long lines cost in memory, headless.

Stops: the milliseconds from SIGTERM to the end of the program (its clean-up included) while it
tokenizes, caches and runs one very long line (12 MB of "1 + 1 + ...", and 2,000,000 terms) and
while it loads a very large script (600 MB of short lines). Each signal is sent at a different
moment of the work: the moments are spread evenly over the time the whole run takes without a
stop, so that every phase of the work is met. Each run must end with status 4 and leave temp
empty. The median and the most count.

Memory: the peak resident memory of a run of each long-line script to its end, with and without
the line cache, beside an empty script's (what the program itself costs) and the line's length.

  bench/stops.py [--signals N] [--large-mb MB] VORANEX
"""

import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from safety import peak_kib, write_script


def whole_seconds(command, cwd):
    start = time.perf_counter()
    subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def stop_milliseconds(command, cwd, delay):
    """Starts the command, sends SIGTERM `delay` seconds after it started, and returns the
    milliseconds until it has ended; it must end with status 4 and leave temp empty. Nothing
    when the run ended (status 0) before the signal came."""
    process = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
    time.sleep(delay)
    sent = time.perf_counter()
    process.send_signal(signal.SIGTERM)
    status = process.wait()
    milliseconds = (time.perf_counter() - sent) * 1000
    temp = Path(cwd) / "temp"
    left = list(temp.iterdir()) if temp.is_dir() else []
    if status == 0 and not left:
        return None
    if status != 4 or left:
        sys.exit(f"stops.py: {command} stopped after {delay:.3f} s ended with {status}, temp holding {left}")
    return milliseconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("voranex")
    parser.add_argument("--signals", type=int, default=20, help="signals sent in each case")
    parser.add_argument("--large-mb", type=int, default=600, help="the size of the large script")
    args = parser.parse_args()
    voranex = str(Path(args.voranex).resolve())

    with tempfile.TemporaryDirectory() as work:
        w = Path(work)
        write_script(w / "empty.scr", ["begin", "system"])
        long_terms = 3_000_000  # "1 + " is four characters: 12 MB
        write_script(w / "long.scr", ["dim x as integer", "begin", "x% = " + " + ".join(["1"] * long_terms), "system"])
        write_script(w / "terms.scr", ["dim x as integer", "begin", "x% = " + " + ".join(["1"] * 2_000_000), "system"])
        # A script that ends at its first line: its whole run is its loading and its end.
        lines = args.large_mb * 1_000_000 // 13
        with open(w / "large.scr", "wb") as f:
            f.write(b"dim x as integer\r\nbegin\r\nsystem\r\n")
            for _ in range(lines // 10_000):
                f.write(b"x% = x% + 1\r\n" * 10_000)

        cases = {
            "a line of 12 MB (3,000,000 terms)": ["long.scr"],
            "the same without the line cache": ["--no-line-cache", "long.scr"],
            "a line of 2,000,000 terms": ["terms.scr"],
            f"loading a script of {args.large_mb} MB": ["large.scr"],
        }
        print(f"SIGTERM to the end of the program (clean-up included), {args.signals} signals spread over each run",
              flush=True)
        print(f"  {'case':42} {'whole run':>10} {'median':>8} {'most':>8}")
        for name, arguments in cases.items():
            command = [voranex, "--headless"] + arguments
            whole = whole_seconds(command, work)
            span = whole
            times = [stop_milliseconds(command, work, span * (k + 0.5) / args.signals) for k in range(args.signals)]
            times = [t for t in times if t is not None]
            print(f"  {name:42} {whole:9.2f}s {statistics.median(times):6.1f}ms {max(times):6.1f}ms"
                  f"   ({len(times)} stopped)", flush=True)
        os.unlink(w / "large.scr")

        print()
        print("Peak resident memory of a whole run")
        empty = peak_kib([voranex, "--headless", "empty.scr"], work)
        print(f"  {'empty script':42} {empty:10d} KiB")
        for name, script in [("a line of 12 MB", "long.scr"), ("a line of 2,000,000 terms", "terms.scr")]:
            size = (w / script).stat().st_size
            for way, extra in [("", []), (", no line cache", ["--no-line-cache"])]:
                peak = peak_kib([voranex, "--headless"] + extra + [script], work)
                print(f"  {name + way:42} {peak:10d} KiB   {(peak - empty) * 1024 / size:5.1f} times the line above the empty script")


if __name__ == "__main__":
    main()
