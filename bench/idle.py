#!/usr/bin/env python3
"""What waiting costs: the CPU time, memory and start-up of VORANEX while scripts wait, in a
real window (under Xvfb when no display is set) and headless, beside the goals they must meet.

Usage: bench/idle.py [path/to/voranex] [--seconds N] [--runs N]

CPU figures are utime + stime from /proc/PID/stat (or the rusage of an ended child), memory
is VmRSS and Threads from /proc/PID/status. Runs of the two sides of a ratio are interleaved
and their medians compared; the ratio is of processor time, which is what a run takes alone on
a shared machine. Then the responsiveness: a key typed into a waiting window, and an animation.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")
SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))

SCRIPTS = {
    "empty.scr": "begin\nsystem\n",
    "poll.scr": "begin\ndo\ne% = event\nloop\n",
    "sleep.scr": 'begin\nprint "waiting for a key"\nsleep\nsystem\n',
    # Nested loops without polling: about 30 million lines.
    "busy.scr": "begin\nfor i% = 1 to 5001\nfor j% = 1 to 2001\nx% = x% + 1\nnext\nnext\nsystem\n",
    # An animation: once a frame (the end of a vertical retrace, then the next one) it draws
    # and polls; it counts its frames over 55 ticks of the BIOS clock (about 3 s) and prints them.
    "frames.scr": "\n".join([
        "begin", "init gui 320 200 32", 'set window w% = 10 10 200 150 "frames"', "def seg = 64",
        "t% = peek(108)", "do", "loop until peek(108) <> t%", "t% = peek(108)", "n% = 0", "do",
        "wait 986 8 8", "wait 986 8", "draw fillbox 10 30 60 80 rgb n% 0 0", "e% = event", "n% = n% + 1",
        "d% = peek(108) - t%", "if d% < 0", "d% = d% + 256", "end if", "loop until d% >= 55",
        "exit gui", "print n%", "system", ""]),
}
FRAME_TICKS = 55
TICKS_PER_SECOND = 1193182 / 65536


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def status_field(pid, name):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(name + ":"):
                return int(line.split()[1])
    return 0


class Display:
    """The display to open windows on: the one set, or an Xvfb of our own."""

    def __init__(self):
        self.server = None
        if os.environ.get("DISPLAY"):
            self.name = os.environ["DISPLAY"]
            return
        if shutil.which("Xvfb") is None:
            sys.exit("idle.py: no DISPLAY and no Xvfb to start")
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("idle.py: Xvfb did not start")
        self.name = ":" + number

    def close(self):
        if self.server is not None:
            self.server.terminate()
            self.server.wait()


class Bench:
    def __init__(self, voranex, display, seconds, runs):
        self.voranex = voranex
        self.display = display
        self.seconds = seconds
        self.runs = runs
        self.work = tempfile.mkdtemp(prefix="voranex-idle-")
        for name, text in SCRIPTS.items():
            with open(os.path.join(self.work, name), "w") as f:
                f.write(text)
        for name in ("desktop.scr", "hello.scr"):
            shutil.copy(os.path.join(SOURCE, "examples", name), self.work)
        shutil.copytree(os.path.join(SOURCE, "data"), os.path.join(self.work, "data"))

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def environment(self, window):
        env = dict(os.environ)
        if window:
            env["DISPLAY"] = self.display.name
        else:
            env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def start(self, script, window, stdin=subprocess.DEVNULL):
        front = ["--window", "--exit"] if window else ["--headless"]
        return subprocess.Popen([self.voranex, *front, script], cwd=self.work, env=self.environment(window),
                                stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @staticmethod
    def stop(process):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def waiting_cpu(self, script, window, settle=2.0):
        """CPU percent of a run that waits, over `seconds` after `settle` seconds; and its
        resident megabytes and threads at the end."""
        process = self.start(script, window, stdin=subprocess.PIPE)  # a live standard input
        try:
            time.sleep(settle)
            if process.poll() is not None:
                raise RuntimeError(f"{script} ended early with status {process.returncode}")
            before, t0 = cpu_seconds(process.pid), time.monotonic()
            time.sleep(self.seconds)
            after, t1 = cpu_seconds(process.pid), time.monotonic()
            rss = status_field(process.pid, "VmRSS") / 1024
            threads = status_field(process.pid, "Threads")
        finally:
            self.stop(process)
        return 100 * (after - before) / (t1 - t0), rss, threads

    def run_to_end(self, script, window, stdin=subprocess.DEVNULL):
        """Wall seconds and CPU seconds of a whole run."""
        t0 = time.monotonic()
        process = self.start(script, window, stdin=stdin)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        return time.monotonic() - t0, usage.ru_utime + usage.ru_stime

    def key_latency(self, waits):
        """Seconds from a key typed into a window whose script waits in sleep to the end of
        the program, median of `runs` (xdotool's own start is in every figure alike)."""
        times = []
        for _ in range(self.runs):
            env = self.environment(True)
            process = subprocess.Popen([self.voranex, "--window", "--exit", "--idle-waits", waits, "sleep.scr"], cwd=self.work,
                                       env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            try:
                found = subprocess.run(["xdotool", "search", "--sync", "--name", "^voranex"], env=env,
                                       capture_output=True, text=True, timeout=15).stdout.split()
                time.sleep(1.5)  # long enough for the script to be waiting
                t0 = time.monotonic()
                # The window may be gone before xdotool has sent the key's release.
                subprocess.run(["xdotool", "key", "--window", found[0], "Return"], env=env, stderr=subprocess.DEVNULL)
                process.wait(timeout=10)
                times.append(time.monotonic() - t0)
            finally:
                self.stop(process)
        return statistics.median(times)

    def animation_frames(self):
        """Frames a second that the animation counted in the window."""
        dump = os.path.join(self.work, "frames.txt")
        process = subprocess.run([self.voranex, "--window", "--exit", "--text-dump", dump, "frames.scr"], cwd=self.work,
                                 env=self.environment(True), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, timeout=60)
        with open(dump) as f:
            frames = int(f.read().split()[0])
        return frames * TICKS_PER_SECOND / FRAME_TICKS

    def hello_headless(self):
        """examples/hello.scr headless with a live standard input that never types."""
        read_end, write_end = os.pipe()
        try:
            return self.run_to_end("hello.scr", False, stdin=read_end)
        finally:
            os.close(read_end)
            os.close(write_end)

    def medians(self, cases, measure):
        """Runs every (script, window) case `runs` times, interleaved; the medians of `measure`
        (0: wall seconds, 1: processor seconds)."""
        times = {case: [] for case in cases}
        for _ in range(self.runs):
            for case in cases:
                times[case].append(self.run_to_end(*case)[measure])
        return {case: statistics.median(t) for case, t in times.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("voranex", nargs="?", default=os.path.join(SOURCE, "build", "voranex"))
    parser.add_argument("--seconds", type=float, default=10.0, help="length of each waiting measurement")
    parser.add_argument("--runs", type=int, default=7, help="runs behind each median")
    args = parser.parse_args()
    voranex = os.path.realpath(args.voranex)
    if b"not in this build" in subprocess.run([voranex, "--help"], capture_output=True).stdout:
        print("idle benchmark: skipped, this build has no window")
        return

    display = Display()
    bench = Bench(voranex, display, args.seconds, args.runs)

    def row(case, value, goal=None, ok=True):
        verdict = "" if goal is None else f"goal {goal:<10} {'met' if ok else 'NOT MET'}"
        print(f"  {case:<58} {value:>22}   {verdict}", flush=True)

    try:
        load = os.getloadavg()[0]
        print(f"waiting costs (display {display.name}; {args.seconds:g} s a measurement, medians of {args.runs};"
              f" load average {load:.1f} on {os.cpu_count()} processors)")
        cpu, rss, threads = bench.waiting_cpu("desktop.scr", True)
        row("examples/desktop.scr waiting in the window", f"{cpu:.2f} % CPU", "<= 2 %", cpu <= 2)
        cpu, _, _ = bench.waiting_cpu("poll.scr", True)
        row("a do / e% = event / loop script in the window", f"{cpu:.2f} % CPU", "<= 2 %", cpu <= 2)
        cpu, _, _ = bench.waiting_cpu("sleep.scr", True)
        row("a script waiting in sleep in the window", f"{cpu:.2f} % CPU", "<= 1 %", cpu <= 1)
        wall, used = bench.hello_headless()
        row(f"examples/hello.scr headless ({wall:.1f} s, a live standard input)", f"{used:.3f} s CPU", "<= 0.2 s",
            used <= 0.2)

        empty = [("empty.scr", True), ("empty.scr", False)]
        times = bench.medians(empty, 0)
        opening = times[("empty.scr", True)]
        row(f"opening and closing the window around an empty script (headless {times[('empty.scr', False)]:.3f} s)",
            f"{opening:.3f} s", "<= 0.1 s", opening <= 0.1)
        # Processor time, which is what a run takes alone on a shared machine.
        times = bench.medians(empty + [("busy.scr", True), ("busy.scr", False)], 1)
        row(f"  the same in processor time (headless {times[('empty.scr', False)]:.3f} s)",
            f"{times[('empty.scr', True)]:.3f} s")
        _, headless_rss, headless_threads = bench.waiting_cpu("desktop.scr", False, settle=1.0)
        row(f"memory of a desktop in the window (headless {headless_rss:.0f} MB, {headless_threads} threads)",
            f"{rss:.0f} MB, {threads} threads", "<= 40 MB", rss <= 40)
        window_work = times[("busy.scr", True)] - times[("empty.scr", True)]
        headless_work = times[("busy.scr", False)] - times[("empty.scr", False)]
        ratio = window_work / headless_work
        row(f"a busy loop, window less empty / headless less empty ({window_work:.3f} s / {headless_work:.3f} s)",
            f"{ratio:.3f}x", "<= 1.05x", ratio <= 1.05)
        print("responsiveness", flush=True)
        waiting, never = bench.key_latency("auto"), bench.key_latency("never")
        row(f"a key typed during sleep in the window, to the end of the program (never waiting {never * 1000:.0f} ms)",
            f"{waiting * 1000:.0f} ms", "+16 ms", waiting <= never + 1 / 60)
        fps = bench.animation_frames()
        row("an animation drawing and polling once a frame in the window", f"{fps:.1f} frames/s", ">= 59", fps >= 59)
    finally:
        bench.close()
        display.close()


if __name__ == "__main__":
    main()
