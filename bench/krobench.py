#!/usr/bin/env python3
"""Measures Krovatel against a bare Qt window on the X server that bench/run started.

Start-up time and memory side by side with the bare window, CPU per tick over an hour
of ticks, CPU while paused, and memory and descriptors after one cycle and after a day.
Clocks are sped up with libfaketime; ticks are counted by the program itself, through
the alerts it raises at known tick numbers.
"""
import argparse
import datetime
import os
import queue
import statistics
import subprocess
import sys
import threading
import time

MAIN_TITLE = "^zelvo Krovatel$"
ALERT_TITLES = "^(Pomodoro|Break|Break lungo|Stop break)$"
CLICK_AT = ("197", "172")  # the Start/Stop button, in window coordinates

WORK_TICKS = 1501   # the tick that shows 00:00:00 raises the alerts
SHORT_TICKS = 300
LONG_TICKS = 600
CYCLES_PER_LONG = 4
DAY_TICKS = 86400
HOUR_CYCLES = 2     # ends on the tick 3602: an hour of ticks, closed by an alert

CLK_TCK = os.sysconf("SC_CLK_TCK")
MIB = 1024.0


class BenchError(Exception):
    pass


def xdotool(*args):
    out = subprocess.run(["xdotool", *args], capture_output=True, text=True)
    return out.stdout.split()


def visible(title_re):
    return xdotool("search", "--onlyvisible", "--name", title_re)


def cycle_ticks(k):
    """Ticks from the start of work period k (1-based) to the end of its break."""
    return WORK_TICKS + (LONG_TICKS if k % CYCLES_PER_LONG == 0 else SHORT_TICKS)


def cycles_for(ticks):
    done, k = 0, 0
    while done < ticks:
        k += 1
        done += cycle_ticks(k)
    return k, done


class Program:
    """One process of the program under test, started with its own output files."""

    started = 0

    def __init__(self, exe, args, speed=None):
        self.exe = exe
        env = dict(os.environ)
        env["PATH"] = args.fakebin + os.pathsep + env.get("PATH", "")
        # No session bus: neither program should find one, nor start one.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(args.tmp, "no-bus")
        env["QT_QPA_PLATFORM"] = "xcb"
        if speed:
            env["LD_PRELOAD"] = args.faketime_lib
            env["FAKETIME"] = "+0 x%d" % speed
        Program.started += 1
        n = Program.started
        self.out_path = os.path.join(args.tmp, "out-%d" % n)
        self.err_path = os.path.join(args.tmp, "err-%d" % n)
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen([exe], stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                         env=env, cwd=args.tmp)
        self.pid = self.proc.pid
        self.window = None

    def alive(self):
        return self.proc.poll() is None

    def check_alive(self):
        if not self.alive():
            with open(self.err_path, errors="replace") as f:
                tail = f.read()[-500:]
            raise BenchError("%s exited with %s: %s" % (self.exe, self.proc.returncode, tail))

    def cpu_ms(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000.0 / CLK_TCK

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise BenchError("no VmRSS")

    def pss_kib(self):
        with open("/proc/%d/smaps_rollup" % self.pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
        raise BenchError("no Pss")

    def fds(self):
        return len(os.listdir("/proc/%d/fd" % self.pid))

    def presses(self):
        with open(self.out_path, "rb") as f:
            return f.read().count(b"\a")

    def wait_window(self, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.check_alive()
            ids = visible(MAIN_TITLE)
            if ids:
                self.window = ids[0]
                return
            time.sleep(0.01)
        raise BenchError("the main window of %s did not show" % self.exe)

    def press(self):
        before = self.presses()
        xdotool("mousemove", "--window", self.window, *CLICK_AT, "click", "1")
        end = time.monotonic() + 5
        while self.presses() == before:
            self.check_alive()
            if time.monotonic() > end:
                raise BenchError("a click on Start/Stop was not taken")
            time.sleep(0.002)

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        # The next run must not find this one's window.
        end = time.monotonic() + 5
        while visible(MAIN_TITLE) and time.monotonic() < end:
            time.sleep(0.01)


class MapWatch:
    """Tells the moment the window manager maps the main window's frame, to the millisecond.

    xdotool search --sync polls twice a second, and one xdotool call takes 5 to 50 ms:
    too coarse for a start-up of a hundred. xev on the root window sees the frames
    reparent and map as it happens, stamped by a thread that does nothing else.
    """

    def __init__(self):
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.3)
        self.drain()

    def _read(self):
        block, stamp = [], None
        for line in self.proc.stdout:
            line = line.decode(errors="replace").strip()
            if not line:
                if block:
                    self.events.put((stamp, " ".join(block)))
                block = []
                continue
            if not block:
                stamp = time.monotonic()
            block.append(line)

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_visible(self, prog, timeout=20.0):
        end = time.monotonic() + timeout
        frames = {}
        while time.monotonic() < end:
            try:
                stamp, event = self.events.get(timeout=1.0)
            except queue.Empty:
                prog.check_alive()
                continue
            words = event.replace(",", " ").split()
            if event.startswith("ReparentNotify"):
                # "... event ROOT, window CLIENT, parent FRAME, ..."
                frames[words[words.index("parent") + 1]] = int(words[words.index("parent") - 1], 16)
            elif event.startswith("MapNotify"):
                mapped = words[words.index("override") - 1]
                client = frames.get(mapped, int(mapped, 16))
                if str(client) in visible(MAIN_TITLE):
                    return stamp
        raise BenchError("the main window of %s did not show" % prog.exe)

    def close(self):
        self.proc.terminate()
        self.proc.wait()


def measure_startup(exe, args, watch):
    watch.drain()
    t0 = time.monotonic()
    prog = Program(exe, args)
    try:
        shown = watch.wait_visible(prog)
        time.sleep(args.settle)
        prog.check_alive()
        return {"ms": (shown - t0) * 1000.0, "rss": prog.rss_kib() / MIB, "pss": prog.pss_kib() / MIB}
    finally:
        prog.stop()


class Alerts:
    """Answers the alerts in the order the program must raise them, timing the stretches
    between them in which the timer runs."""

    def __init__(self, prog, speed):
        self.prog = prog
        self.speed = speed
        self.answered = 0
        self.running_s = 0.0   # real time with the timer on, alert pop-up included
        self.ticks = 0

    def wait(self, title, ticks):
        # Generous: a slow machine may lag, but ticks must never stop.
        end = time.monotonic() + 10.0 + 3.0 * ticks / self.speed
        while time.monotonic() < end:
            self.prog.check_alive()
            ids = visible(ALERT_TITLES)
            if ids:
                names = [" ".join(xdotool("getwindowname", i)) for i in ids]
                if title not in names:
                    raise BenchError("alert %r came where %r was due" % (names, title))
                return ids[names.index(title)]
            time.sleep(0.005)
        raise BenchError("no %r alert after %d ticks at x%d: ticks are not counting"
                         % (title, ticks, self.speed))

    def answer(self, window):
        end = time.monotonic() + 10
        while time.monotonic() < end:
            # Qt ignores some sent key events: a real key press, once the alert has the focus.
            xdotool("windowactivate", "--sync", window, "key", "--clearmodifiers", "Return")
            again = time.monotonic() + 1
            while time.monotonic() < again:
                if window not in visible(ALERT_TITLES):
                    self.answered += 1
                    return
                time.sleep(0.005)
        raise BenchError("an alert would not close on Return")

    def run_stretch(self, title, ticks, start):
        """Waits for the alert that closes a stretch of `ticks` ticks begun at `start`."""
        window = self.wait(title, ticks)
        self.running_s += time.monotonic() - start
        self.ticks += ticks
        return window

    def cycle(self, k, start, before_last_answer=None):
        """One work period and its break; returns when the timer runs again."""
        w = self.run_stretch("Pomodoro", WORK_TICKS, start)
        self.answer(w)
        long_break = k % CYCLES_PER_LONG == 0
        w = self.wait("Break lungo" if long_break else "Break", 0)
        self.answer(w)
        w = self.run_stretch("Stop break", LONG_TICKS if long_break else SHORT_TICKS, time.monotonic())
        if before_last_answer:
            before_last_answer()
        self.answer(w)
        return time.monotonic()

    def pace(self):
        """Ticks per real second while the timer ran, against the nominal speed-up."""
        return self.ticks / self.running_s / self.speed if self.running_s else 0.0


def measure_hour(args):
    prog = Program(args.krovatel, args, args.tick_speed)
    try:
        prog.wait_window()
        time.sleep(args.settle)
        alerts = Alerts(prog, args.tick_speed)
        cpu0 = prog.cpu_ms()
        start = time.monotonic()
        prog.press()
        marks = {}
        for k in range(1, HOUR_CYCLES + 1):
            last = k == HOUR_CYCLES
            start = alerts.cycle(k, start, (lambda: marks.setdefault("cpu", prog.cpu_ms())) if last else None)
        return {"ms_per_tick": (marks["cpu"] - cpu0) / alerts.ticks, "ticks": alerts.ticks,
                "alerts": alerts.answered, "pace": alerts.pace()}
    finally:
        prog.stop()


def measure_paused(args, presses):
    prog = Program(args.krovatel, args, args.tick_speed)
    try:
        prog.wait_window()
        time.sleep(args.settle)
        if presses:
            prog.press()
            time.sleep(0.2)
            prog.press()
        if prog.presses() != presses:
            raise BenchError("expected %d presses, saw %d" % (presses, prog.presses()))
        time.sleep(args.settle)
        cpu0 = prog.cpu_ms()
        time.sleep(args.paused_seconds)
        cpu1 = prog.cpu_ms()
        faked_minutes = args.paused_seconds * args.tick_speed / 60.0
        return {"ms": cpu1 - cpu0, "per_min": (cpu1 - cpu0) / faked_minutes}
    finally:
        prog.stop()


def measure_day(args):
    cycles, ticks = cycles_for(DAY_TICKS)
    prog = Program(args.krovatel, args, args.day_speed)
    try:
        prog.wait_window()
        time.sleep(args.settle)
        alerts = Alerts(prog, args.day_speed)
        t0 = time.monotonic()
        start = t0
        prog.press()
        snaps = {}
        for k in range(1, cycles + 1):
            start = alerts.cycle(k, start)
            if k in (1, cycles):
                # Both taken at the same point: the break just answered, the timer on.
                time.sleep(args.settle)
                snaps[k] = {"rss": prog.rss_kib() / MIB, "pss": prog.pss_kib() / MIB, "fds": prog.fds()}
        if alerts.ticks != ticks:
            raise BenchError("counted %d ticks, expected %d" % (alerts.ticks, ticks))
        return {"one": snaps[1], "day": snaps[cycles], "cycles": cycles, "ticks": ticks,
                "alerts": alerts.answered, "pace": alerts.pace(), "seconds": time.monotonic() - t0}
    finally:
        prog.stop()


def med(rows, *keys):
    vals = rows
    for key in keys:
        vals = [v[key] for v in vals]
    return statistics.median(vals)


def spread(rows, *keys):
    vals = rows
    for key in keys:
        vals = [v[key] for v in vals]
    return min(vals), max(vals)


def verdict(ok):
    return "PASS" if ok else "FAIL"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--krovatel", required=True)
    ap.add_argument("--bare", required=True)
    ap.add_argument("--faketime-lib", required=True)
    ap.add_argument("--fakebin", required=True)
    ap.add_argument("--tmp", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--build-type", default="")
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--day-runs", type=int, default=3)
    ap.add_argument("--tick-speed", type=int, default=200)
    ap.add_argument("--day-speed", type=int, default=1000)
    ap.add_argument("--paused-seconds", type=float, default=3.0)
    ap.add_argument("--settle", type=float, default=0.3)
    args = ap.parse_args()
    began = time.monotonic()

    # 1. Start-up, one warm-up each for the page cache, then turn about.
    watch = MapWatch()
    try:
        measure_startup(args.krovatel, args, watch)
        measure_startup(args.bare, args, watch)
        kro, bare = [], []
        for i in range(args.runs):
            pair = [(args.krovatel, kro), (args.bare, bare)]
            for exe, rows in (pair if i % 2 == 0 else pair[::-1]):
                rows.append(measure_startup(exe, args, watch))
            log("start-up %d/%d: Krovatel %.0f ms, bare %.0f ms"
                % (i + 1, args.runs, kro[-1]["ms"], bare[-1]["ms"]))
    finally:
        watch.close()

    # 2. Ticks and pauses.
    hours = []
    for i in range(args.runs):
        hours.append(measure_hour(args))
        log("hour %d/%d: %.3f ms per tick" % (i + 1, args.runs, hours[-1]["ms_per_tick"]))
    never, twice = [], []
    for i in range(args.runs):
        never.append(measure_paused(args, 0))
        twice.append(measure_paused(args, 2))
        log("paused %d/%d: %.1f / %.1f ms" % (i + 1, args.runs, never[-1]["ms"], twice[-1]["ms"]))

    # 3. A cycle against a day.
    days = []
    for i in range(args.day_runs):
        days.append(measure_day(args))
        log("day %d/%d: %.0f s, RSS %.2f -> %.2f MiB, fds %d -> %d"
            % (i + 1, args.day_runs, days[-1]["seconds"], days[-1]["one"]["rss"],
               days[-1]["day"]["rss"], days[-1]["one"]["fds"], days[-1]["day"]["fds"]))

    lines = []
    add = lines.append
    add("# Krovatel benchmark")
    add("")
    add("%s, %d cores, %s build (%s); medians of %d runs, min-max in brackets."
        % (datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), os.cpu_count(), args.build_type or "default",
           os.path.dirname(os.path.abspath(args.krovatel)), args.runs))
    add("")
    add("| Measure | Krovatel | Bare Qt window | Ratio | Target | Result |")
    add("| --- | ---: | ---: | ---: | --- | --- |")
    for label, key, unit, fmt in (("Start-up to visible window", "ms", "ms", "%.0f"),
                                  ("VmRSS once shown", "rss", "MiB", "%.1f"),
                                  ("Pss once shown", "pss", "MiB", "%.1f")):
        k, b = med(kro, key), med(bare, key)
        lo, hi = spread(kro, key)
        blo, bhi = spread(bare, key)
        cell = (fmt + " " + unit + " [" + fmt + "-" + fmt + "]")
        add("| %s | %s | %s | %.2f | <= 1.20 x bare | %s |"
            % (label, cell % (k, lo, hi), cell % (b, blo, bhi), k / b, verdict(k <= 1.2 * b)))
    t = med(hours, "ms_per_tick")
    lo, hi = spread(hours, "ms_per_tick")
    add("| CPU per tick, an hour of ticks (%d ticks, %d alerts, x%d) | %.3f ms [%.3f-%.3f] | | | < 0.5 ms | %s |"
        % (hours[0]["ticks"], hours[0]["alerts"], args.tick_speed, t, lo, hi, verdict(t < 0.5)))
    # One clock tick of CPU over the whole pause is the resolution of /proc.
    resolution = 1000.0 / CLK_TCK
    faked = args.paused_seconds * args.tick_speed / 60.0
    for label, rows in (("never pressed", never), ("pressed twice", twice)):
        m = med(rows, "ms")
        add("| CPU while paused, %s (%.0f faked min, x%d) | %.1f ms per faked min (%.0f ms in all) | | | ~0 (<= %.0f ms in all) | %s |"
            % (label, faked, args.tick_speed, med(rows, "per_min"), m, resolution, verdict(m <= resolution)))
    add("")
    if days:
        d = days[0]
        add("Growth: %d day runs at x%d, each %d cycles = %d ticks (a day is %d), %d alerts answered;"
            " read %.1f s after the last Stop break of cycle 1 and of cycle %d."
            % (len(days), args.day_speed, d["cycles"], d["ticks"], DAY_TICKS, d["alerts"], args.settle, d["cycles"]))
        add("")
        add("| Measure | After 1 cycle | After a day | Growth | Target | Result |")
        add("| --- | ---: | ---: | ---: | --- | --- |")
        grow = [r["day"]["rss"] - r["one"]["rss"] for r in days]
        add("| VmRSS | %.2f MiB | %.2f MiB | %+.2f MiB [%+.2f..%+.2f] | < 1 MiB | %s |"
            % (med(days, "one", "rss"), med(days, "day", "rss"), statistics.median(grow), min(grow), max(grow),
               verdict(max(grow) < 1.0)))
        growp = [r["day"]["pss"] - r["one"]["pss"] for r in days]
        add("| Pss | %.2f MiB | %.2f MiB | %+.2f MiB [%+.2f..%+.2f] | < 1 MiB | %s |"
            % (med(days, "one", "pss"), med(days, "day", "pss"), statistics.median(growp), min(growp), max(growp),
               verdict(max(growp) < 1.0)))
        growf = [r["day"]["fds"] - r["one"]["fds"] for r in days]
        add("| Open file descriptors | %d | %d | %+d [%+d..%+d] | same | %s |"
            % (med(days, "one", "fds"), med(days, "day", "fds"), statistics.median(growf), min(growf), max(growf),
               verdict(all(g == 0 for g in growf))))
        add("")
    add("Pace (ticks per real second while the timer ran, alert pop-ups included, over the nominal speed-up):"
        " hour runs x%d %.0f%%%s."
        % (args.tick_speed, 100 * med(hours, "pace"),
           (", day runs x%d %.0f%% (%.0f s each)" % (args.day_speed, 100 * med(days, "pace"), med(days, "seconds")))
           if days else ""))
    add("")
    add("Benchmark time: %.0f s." % (time.monotonic() - began))
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    with open(args.out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    try:
        main()
    except BenchError as e:
        print("bench: " + str(e), file=sys.stderr)
        sys.exit(1)
