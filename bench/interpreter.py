#!/usr/bin/python3
"""Interpreter throughput: each workload of bench/workloads/ is written three times, as a
VORANEX script, in yabasic and in Lua 5.4, doing the same work; all three must print the same
results. The runs alternate program by program, round after round, and the medians count.
Executed lines are counted with --trace (exactly: every workload repeats a body whose lines do
not depend on the repeat count, so the count is a straight line in it, checked at three sizes).
valgrind's callgrind gives the noise-free figure: the instructions one more executed line
costs, the difference of two runs of different sizes.

The VORANEX scripts are also timed with --warn, beside the plain run (--no-warn leaves that out).

  bench/interpreter.py [--rounds R] [--quick] [--no-callgrind] [--no-warn] [--only NAME,...] VORANEX
  bench/interpreter.py --compare OLD NEW     two builds of voranex side by side (no peers)
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
WORKLOADS = HERE / "workloads"


@dataclass
class Workload:
    name: str
    label: str
    size: int  # the repeat count of the timed runs
    small: int  # the repeat count of the callgrind runs
    extra: list = field(default_factory=list)  # further scripts the first one opens
    peers: bool = True  # written in yabasic and Lua too
    passes: bool = False  # the size is the number of passes (--max-passes), not a repeat count
    warn: bool = True  # also timed with --warn, beside the plain run


SUITE = [
    Workload("nested-for", "nested for", 2000, 200),
    Workload("integer-if", "integer arithmetic with if", 500, 50),
    Workload("doubles", "doubles: sqr, sin, products", 500, 50),
    Workload("strings", "strings: mid$, left$, len, joins", 8000, 800),
    Workload("select-case", "select/case dispatch", 30000, 3000),
    Workload("do-loop", "do/loop with a condition", 600, 60),
    Workload("side-by-side", "four scripts side by side", 120, 12, extra=["side-worker"]),
    Workload("desktop-idle", "desktop idle passes", 2000000, 200000, peers=False, passes=True),
    Workload("printing", "text printing, scrolling", 20000, 2000),
    Workload("run-once", "a straight script run once", 1000, 100),
    Workload("formatting", "number texts: str$, val, hex$", 300, 30),
]


def fail(message):
    sys.exit("interpreter.py: " + message)


class Program:
    """One way of running a workload: a voranex build, yabasic or Lua."""

    def __init__(self, title, kind, command):
        self.title = title
        self.kind = kind  # "scr", "yab" or "lua"
        self.command = command

    def argv(self, workload, size, trace=False):
        if self.kind == "scr":
            argv = self.command + ["--headless"]
            if trace:
                argv.append("--trace")
            if workload.passes:
                argv += ["--max-passes", str(size)]
            return argv + [workload.name + ".scr"]
        return self.command + [workload.name + "." + self.kind]


def prepare(workload, size, directory):
    """Writes the workload's files for one size into `directory` (made fresh)."""
    if directory.exists():
        shutil.rmtree(directory)
    directory.mkdir(parents=True)
    kinds = ["scr", "yab", "lua"] if workload.peers else ["scr"]
    for name in [workload.name] + workload.extra:
        for kind in kinds:
            source = WORKLOADS / f"{name}.{kind}"
            if source.exists():
                (directory / source.name).write_text(expand(source.read_text(), size))
    return directory


def expand(text, size):
    """A workload's text for one size: `@N@` is the size; the lines between a line `@{` and a
    line `@}` are written `size` times, `@I@` in them the repetition's number (1, 2, ...)."""
    def repeat(block):
        return "".join(block.group(1).replace("@I@", str(i)) for i in range(1, size + 1))
    text = re.sub(r"^@\{\n(.*?)^@\}\n", repeat, text, flags=re.M | re.S)
    return text.replace("@N@", str(size))


def run(argv, cwd):
    """Runs a program to its end; its output and the processor time it took (user and system,
    in seconds). On a shared machine this is what the run would take alone, where wall time
    also counts the waits for a processor."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        done = subprocess.CompletedProcess(argv, process.returncode, out.read(), err.read())
    return done, usage.ru_utime + usage.ru_stime


def check_status(program, workload, done):
    expected = 4 if workload.passes and program.kind == "scr" else 0
    if done.returncode != expected:
        fail(f"{program.title} on {workload.name}: exit status {done.returncode}\n"
             + done.stderr.decode(errors="replace")[-2000:])


def results(done):
    """The printed results, blanks around each line set aside (yabasic and Lua print no sign
    place before a positive number; yabasic ends its last line late)."""
    lines = done.stdout.decode(errors="replace").strip().split("\n")
    return [line.strip() for line in lines]


def count_lines(program, workload, size, directory):
    """Executed lines of one run, counted from --trace without keeping the trace."""
    argv = program.argv(workload, size, trace=True)
    with subprocess.Popen(argv, cwd=directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE) as process:
        count = sum(chunk.count(b"\n") for chunk in iter(lambda: process.stderr.read(1 << 20), b""))
    check_status(program, workload, process)
    return count


def executed_lines(program, workload, sizes, scratch):
    """The executed lines at each size, from counts at 1, 2 and the smallest size asked for
    beyond those: the straight line through the first two must hold at the third."""
    counts = {}
    for n in sorted({1, 2, min(n for n in sizes if n > 2)}):
        counts[n] = count_lines(program, workload, n, prepare(workload, n, scratch / f"count{n}"))
    per = counts[2] - counts[1]
    base = counts[1] - per
    for n, c in counts.items():
        if c != base + per * n:
            fail(f"{workload.name}: executed lines are not a straight line in the size ({counts})")
    return {n: base + per * n for n in sizes}


def callgrind_instructions(argv, cwd):
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + argv,
                          cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    found = re.search(rb"Collected : (\d+)", done.stderr)
    if not found:
        fail("callgrind gave no count for " + " ".join(argv) + "\n" + done.stderr.decode(errors="replace")[-2000:])
    return int(found.group(1))


def instructions_per_line(jobs, programs, workload, lines, scratch):
    """Schedules, for each program, callgrind runs at the sizes 1 and `small`; returns a function
    that gives instructions per executed line of the VORANEX script (the difference of the two
    runs over the difference of their lines)."""
    futures = {}
    for program in programs:
        for n in (1, workload.small):
            directory = prepare(workload, n, scratch / f"cg-{program.kind}-{id(program)}-{n}")
            futures[program, n] = jobs.submit(callgrind_instructions, program.argv(workload, n), directory)

    def collect(program):
        extra = futures[program, workload.small].result() - futures[program, 1].result()
        return extra / (lines[workload.small] - lines[1])

    return collect


def median_times(programs, workload, directory, rounds):
    """Runs the programs in turn, round after round (the order turning each round), and checks
    that every run prints what the first printed; the median wall time of each program."""
    times = {program: [] for program in programs}
    expected = None
    for r in range(rounds):
        order = programs[r % len(programs):] + programs[:r % len(programs)]
        for program in order:
            done, seconds = run(program.argv(workload, workload.size), directory)
            check_status(program, workload, done)
            if expected is None:
                expected, first = results(done), program.title
            elif results(done) != expected:
                fail(f"{workload.name}: {program.title} printed {results(done)}, {first} {expected}")
            times[program].append(seconds)
    return {program: statistics.median(t) for program, t in times.items()}


def profile(workloads, voranex, top, scratch, keep):
    """callgrind profiles of the VORANEX scripts at their callgrind size: the functions that
    spend the most instructions themselves, with their shares of the run."""
    for w in workloads:
        directory = prepare(w, w.small, scratch / w.name / "profile")
        out = (keep / f"callgrind.{w.name}") if keep else directory / "callgrind.out"
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
                       + voranex.argv(w, w.small), cwd=directory, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        for inclusive in (False, True):
            report = subprocess.run(["callgrind_annotate", "--threshold=100", f"--inclusive={'yes' if inclusive else 'no'}",
                                     str(out)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    check=True).stdout.decode(errors="replace")
            if not inclusive:
                total = int(re.search(r"^([\d,]+) .*PROGRAM TOTALS", report, re.M).group(1).replace(",", ""))
                print(f"\n{w.label} ({w.name}, size {w.small}): {total:,} instructions")
                print("  own instructions:")
            else:
                print("  with what they call (the interpreter's functions under the main loop):")
            shown = 0
            for line in report.split("\n"):
                found = re.match(r"^\s*([\d,]+) \(\s*([\d.]+)%\)\s+(\S.*)$", line)
                if not found or "PROGRAM TOTALS" in line:
                    continue
                name = re.sub(r"^\?\?\?:|^[^:]*/[^:]*:", "", found.group(3))
                name = re.sub(r" \[[^]]*\]$", "", name)
                name = re.sub(r"\(anonymous namespace\)::", "", name.replace("std::__cxx11::", "std::"))
                name = re.sub(r"std::basic_string<char, std::char_traits<char>, std::allocator<char> >", "std::string", name)
                name = re.sub(r"std::basic_string_view<char, std::char_traits<char> >", "std::string_view", name)
                if inclusive and (not name.startswith("vx::") or re.search(r"Program::(run|mainLoop)|::main", name)):
                    continue
                print(f"  {found.group(2):>5} %  {name[:140]}")
                shown += 1
                if shown == top:
                    break


def rate(value):
    if value >= 1e6:
        return f"{value / 1e6:.1f} M"
    return f"{value / 1e3:.0f} k"


def table(rows, header):
    widths = [max(len(str(row[i])) for row in [header] + rows) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))


def measure(workloads, voranexes, warned, peers, rounds, callgrind, scratch):
    programs_of = {}
    measured = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, min(8, os.cpu_count() or 1))) as jobs:
        # Counting and callgrind first, in parallel (instruction counts do not mind the load);
        # then the timed runs, one at a time.
        pending = {}
        for w in workloads:
            programs = list(voranexes) + ([warned] if warned and w.warn else []) + (peers if w.peers else [])
            programs_of[w.name] = programs
            lines = {}
            for v in voranexes:
                lines[v] = executed_lines(v, w, [1, w.small, w.size], scratch / w.name)
            if len({tuple(sorted(l.items())) for l in lines.values()}) != 1:
                fail(f"{w.name}: the voranex builds execute different numbers of lines")
            lines = lines[voranexes[0]]
            per_line = instructions_per_line(jobs, programs, w, lines, scratch / w.name) if callgrind else None
            pending[w.name] = (lines, per_line)
        counts_of = {w.name: ({p: pending[w.name][1](p) for p in programs_of[w.name]} if callgrind else {})
                     for w in workloads}
        for w in workloads:
            lines = pending[w.name][0]
            programs = programs_of[w.name]
            directory = prepare(w, w.size, scratch / w.name / "timed")
            times = median_times(programs, w, directory, rounds)
            measured[w.name] = (lines[w.size], times, counts_of[w.name])
            sys.stderr.write(f"  {w.label}: measured\n")
            sys.stderr.flush()
    return programs_of, measured


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("voranex", nargs="?", default="build/voranex")
    parser.add_argument("--compare", nargs=2, metavar=("OLD", "NEW"), help="two voranex builds, no peers")
    parser.add_argument("--rounds", type=int, default=7, help="timed runs of each program (default 7)")
    parser.add_argument("--quick", action="store_true", help="3 rounds, for a first look")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--no-warn", action="store_true", help="leave out the runs with --warn")
    parser.add_argument("--only", help="comma-separated workload names")
    parser.add_argument("--profile", type=int, metavar="N",
                        help="instead of timing, the N functions with the most instructions of each workload")
    parser.add_argument("--keep", metavar="DIR", help="with --profile: keep callgrind's files in DIR")
    args = parser.parse_args()
    rounds = 3 if args.quick else args.rounds

    workloads = SUITE
    if args.only:
        names = args.only.split(",")
        workloads = [w for w in SUITE if w.name in names]
        if len(workloads) != len(names):
            fail("unknown workload in --only; there are " + ", ".join(w.name for w in SUITE))
    tools = ["valgrind"] if not args.no_callgrind else []
    if args.compare:
        voranexes = [Program("old", "scr", [str(Path(args.compare[0]).resolve())]),
                     Program("new", "scr", [str(Path(args.compare[1]).resolve())])]
        peers = []
        warned = None
    else:
        voranexes = [Program("voranex", "scr", [str(Path(args.voranex).resolve())])]
        peers = [Program("yabasic", "yab", ["yabasic"]), Program("lua", "lua", ["lua5.4"])]
        warned = None if args.no_warn else Program("voranex --warn", "scr", voranexes[0].command + ["--warn"])
        tools += ["yabasic", "lua5.4"]
    for tool in tools:
        if shutil.which(tool) is None:
            fail(f"{tool} is missing (tools/install-deps installs it)")
    for v in voranexes:
        if not os.access(v.command[0], os.X_OK):
            fail(f"no voranex at {v.command[0]}")

    if args.profile:
        keep = Path(args.keep).resolve() if args.keep else None
        if keep:
            keep.mkdir(parents=True, exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="voranex-bench-") as scratch:
            profile(workloads, voranexes[-1], args.profile, Path(scratch), keep)
        return

    with tempfile.TemporaryDirectory(prefix="voranex-bench-") as scratch:
        programs_of, measured = measure(workloads, voranexes, warned, peers, rounds, not args.no_callgrind, Path(scratch))

    print(f"interpreter throughput: medians of {rounds} alternating runs (processor time, start-up included);"
          " instructions per executed line from callgrind")
    rows = []
    if args.compare:
        header = ["workload", "lines", "old lines/s", "new lines/s", "new ÷ old", "old instr/line",
                  "new instr/line"]
        for w in workloads:
            lines, times, counts = measured[w.name]
            old, new = voranexes
            row = [w.label, f"{lines:,}", rate(lines / times[old]), rate(lines / times[new]),
                   f"{times[old] / times[new]:.2f}x"]
            row += [f"{counts[old]:.0f}", f"{counts[new]:.0f}"] if counts else ["-", "-"]
            rows.append(row)
    else:
        header = ["workload", "lines", "voranex lines/s", "÷ yabasic", "÷ Lua", "--warn time", "instr/line voranex",
                  "--warn", "yabasic", "Lua"]
        for w in workloads:
            lines, times, counts = measured[w.name]
            v = voranexes[0]
            warns = warned in times
            row = [w.label, f"{lines:,}", rate(lines / times[v])]
            if w.peers:
                yab, lua = peers
                row += [f"{times[yab] / times[v]:.2f}x", f"{times[lua] / times[v]:.2f}x"]
            else:
                row += ["-", "-"]
            row.append(f"{times[warned] / times[v]:.2f}x" if warns else "-")
            if counts:
                row.append(f"{counts[v]:.0f}")
                row.append(f"{counts[warned]:.0f}" if warns else "-")
                row += [f"{counts[p]:.0f}" for p in peers] if w.peers else ["-", "-"]
            else:
                row += ["-", "-", "-", "-"]
            rows.append(row)
    table(rows, header)
    if not args.compare:
        print("(÷ yabasic, ÷ Lua: how many times faster voranex runs the workload; --warn time: the run with --warn"
              " over the plain run; the peers' instructions are per voranex line of the same work)")
    print("(the desktop row counts passes: one line and one desktop step each)")


if __name__ == "__main__":
    main()
