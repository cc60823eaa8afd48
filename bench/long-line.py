#!/usr/bin/python3
"""Long lines: one assignment line of N integer terms (x% = 1 + 1 + ... + 1), read, tokenized and
evaluated once, for N = 31,250 and 250,000 (eight times as many). A line costs time in
proportion to its length, so the 250k line takes about eight times the 31k one. Lua 5.4
compiles and runs the same sum in the same rounds, as a peer. The runs alternate, round after
round; medians count. Times are wall-clock seconds of the whole program run.

  bench/long-line.py [--rounds R] VORANEX
"""

import argparse
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SIZES = [31_250, 250_000]


def timed(command, cwd, expected):
    start = time.perf_counter()
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if result.returncode != 0 or result.stdout.strip() != expected:
        sys.exit(f"long-line.py: {command[0]} gave {result.returncode} and {result.stdout.strip()!r}, "
                 f"not {expected!r}: {result.stderr.strip()}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("voranex")
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    voranex = str(Path(args.voranex).resolve())
    lua = shutil.which("lua5.4") or shutil.which("lua")

    with tempfile.TemporaryDirectory() as work:
        runs = {}  # (program, size) -> command, expected output
        for n in SIZES:
            terms = " + ".join(["1"] * n)
            script = Path(work) / f"long{n}.scr"
            script.write_bytes(f"begin\r\nx% = {terms}\r\nprint x%\r\nsystem\r\n".encode())
            wrapped = (n + 32768) % 65536 - 32768  # integer sums wrap around in 16 bits
            runs[("voranex", n)] = ([voranex, "--headless", script.name], f"{wrapped}")
            if lua:
                (Path(work) / f"long{n}.lua").write_text(f"local x = {terms}\nprint(x)\n")
                runs[("lua", n)] = ([lua, f"long{n}.lua"], f"{n}")
        times = {key: [] for key in runs}
        for _ in range(args.rounds):
            for key, (command, expected) in runs.items():
                times[key].append(timed(command, work, expected))

    print(f"Long lines: median wall-clock seconds of {args.rounds} rounds")
    print(f"{'program':10} {'31,250 terms':>14} {'250,000 terms':>14} {'ratio':>7}")
    for program in ["voranex", "lua"]:
        if (program, SIZES[0]) not in times:
            continue
        small, large = (statistics.median(times[(program, n)]) for n in SIZES)
        print(f"{program:10} {small:14.3f} {large:14.3f} {large / small:7.1f}")


if __name__ == "__main__":
    main()
