#!/usr/bin/env python3
"""Measures Krovatel against a bare Qt window of the same layout on the X server that
bench/run started.

Start-up time and memory side by side with the bare window; CPU and wake-ups per tick of
both side by side at real speed; instructions per tick under callgrind; CPU while paused;
memory and descriptors after one cycle and after a day. Only the pause and the day speed
the clock up with libfaketime: its clock reads would inflate a tick. Over the day, ticks
are counted by the program itself, through the alerts it raises at known tick numbers.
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

CLK_TCK = os.sysconf("SC_CLK_TCK")
MIB = 1024.0


class BenchError(Exception):
    pass


def xdotool(*args):
    try:
        # windowactivate --sync would wait for ever on a window that cannot be activated.
        out = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=5)
    except subprocess.TimeoutExpired:
        return []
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

    def __init__(self, exe, args, speed=None, argv=(), wrapper=()):
        self.exe = exe
        env = dict(os.environ)
        env["PATH"] = args.fakebin + os.pathsep + env.get("PATH", "")
        # No session bus: neither program should find one, nor start one.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(args.tmp, "no-bus")
        env["QT_QPA_PLATFORM"] = "xcb"
        if speed:
            env["LD_PRELOAD"] = args.faketime_lib
            env["FAKETIME"] = "+0 x%d" % speed
            # Faked file times make fontconfig find every cache stale: it would rescan the
            # fonts and rewrite the caches, and the next unfaked start would pay again.
            env["NO_FAKE_STAT"] = "1"
        Program.started += 1
        n = Program.started
        self.out_path = os.path.join(args.tmp, "out-%d" % n)
        self.err_path = os.path.join(args.tmp, "err-%d" % n)
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.proc = subprocess.Popen([*wrapper, exe, *argv], stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                         env=env, cwd=args.tmp)
        self.pid = self.proc.pid
        self.sped_up = bool(speed)
        self.window = None

    def alive(self):
        return self.proc.poll() is None

    def check_alive(self):
        if not self.alive():
            with open(self.err_path, errors="replace") as f:
                tail = f.read()[-500:]
            raise BenchError("%s exited with %s: %s" % (self.exe, self.proc.returncode, tail))

    def cpu_ms(self):
        """utime + stime of all threads, in clock ticks of /proc."""
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) * 1000.0 / CLK_TCK

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise BenchError("no VmRSS")

    def anon_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("RssAnon:"):
                    return int(line.split()[1])
        raise BenchError("no RssAnon")

    def pss_kib(self):
        with open("/proc/%d/smaps_rollup" % self.pid) as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
        raise BenchError("no Pss")

    def run_ms(self):
        """Time on a CPU of the live threads, to the nanosecond."""
        total = 0
        for task in os.listdir("/proc/%d/task" % self.pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                    total += int(f.read().split()[0])
            except FileNotFoundError:
                pass
        return total / 1e6

    def per_thread(self):
        """Per live thread: time on a CPU in ms, and voluntary context switches (how often
        it slept and woke)."""
        threads = {}
        for task in os.listdir("/proc/%d/task" % self.pid):
            try:
                with open("/proc/%d/task/%s/schedstat" % (self.pid, task)) as f:
                    cpu = int(f.read().split()[0]) / 1e6
                with open("/proc/%d/task/%s/status" % (self.pid, task)) as f:
                    woke = next(int(line.split()[1]) for line in f if line.startswith("voluntary_ctxt_switches:"))
                threads[task] = (cpu, woke)
            except FileNotFoundError:
                pass
        return threads

    def fds(self):
        return len(os.listdir("/proc/%d/fd" % self.pid))

    def presses(self):
        with open(self.out_path, "rb") as f:
            return f.read().count(b"\a")

    def own_windows(self):
        # Both programs may show a main window of that title at the same time.
        return xdotool("search", "--all", "--onlyvisible", "--pid", str(self.pid), "--name", MAIN_TITLE)

    def wait_window(self, timeout=20.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            self.check_alive()
            ids = self.own_windows()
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
                raise BenchError("a click on Start/Stop of %s was not taken" % self.exe)
            time.sleep(0.002)

    def stop(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(3)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        # libfaketime names its semaphore and shared memory after the first process that
        # loads it, this one, and removes them only when that process ends by itself.
        if self.sped_up:
            for name in ("faketime_shm_%d", "sem.faketime_sem_%d"):
                try:
                    os.remove("/dev/shm/" + name % self.pid)
                except FileNotFoundError:
                    pass
        # The next run must not find this one's window.
        end = time.monotonic() + 5
        while self.own_windows() and time.monotonic() < end:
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
        return {"ms": (shown - t0) * 1000.0, "cpu": prog.run_ms(),
                "rss": prog.rss_kib() / MIB, "pss": prog.pss_kib() / MIB}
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
        wrong = None
        while time.monotonic() < end:
            self.prog.check_alive()
            ids = visible(ALERT_TITLES)
            if ids:
                names = [" ".join(xdotool("getwindowname", i)) for i in ids]
                if title in names:
                    return ids[names.index(title)]
                # An alert on its way out may still be listed for a moment.
                wrong = wrong or time.monotonic()
                if time.monotonic() - wrong > 1.0:
                    raise BenchError("alert %r came where %r was due" % (names, title))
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


def measure_ticks(args, first):
    """Both programs side by side at real speed, each started with its Start/Stop button:
    CPU of all threads and their wake-ups over the same number of one-second ticks, read
    half a second after a tick, far from the ticks and long before any alert."""
    order = [("krovatel", args.krovatel), ("bare", args.bare)]
    if first == "bare":
        order.reverse()
    progs = {}
    try:
        for name, exe in order:
            progs[name] = Program(exe, args)
        for x, (name, _) in zip((40, 640), order):
            progs[name].wait_window()
            # Apart, so that a click meant for one cannot land on the other.
            xdotool("windowmove", "--sync", progs[name].window, str(x), "40")
        time.sleep(args.settle)
        started = {}
        for name, _ in order:
            progs[name].press()
            started[name] = time.monotonic()  # the timer's interval began at most now
        reads = {}
        for when in (0.5, 0.5 + args.tick_seconds):
            for name, _ in order:
                delay = started[name] + when - time.monotonic()
                if delay < 0:
                    raise BenchError("the reads of %s came %.0f ms late" % (name, -1000 * delay))
                time.sleep(delay)
                prog = progs[name]
                prog.check_alive()
                reads.setdefault(name, []).append(prog.per_thread())
        result = {}
        for name, (before, after) in reads.items():
            # A thread of Qt's pool ends after 30 idle seconds: what it did in between is
            # lost with it (next to nothing), but it must not take its past with it.
            cpu = sum(c - before.get(t, (0, 0))[0] for t, (c, w) in after.items())
            woke = sum(w - before.get(t, (0, 0))[1] for t, (c, w) in after.items())
            result[name] = {"ms_per_tick": cpu / args.tick_seconds, "wakeups_per_s": woke / args.tick_seconds,
                            "threads": "%d-%d" % (len(before), len(after))}
        return result
    finally:
        for prog in progs.values():
            prog.stop()


def callgrind_counts(path, tick_function):
    """Instructions and calls of the tick function in a callgrind dump without compressed names."""
    instructions, ticks, after_tick_call = None, 0, False
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                instructions = int(line.split()[1])
            elif line.startswith("cfn="):
                after_tick_call = tick_function in line
            elif line.startswith("calls=") and after_tick_call:
                ticks += int(line[len("calls="):].split()[0])
                after_tick_call = False
    if instructions is None:
        raise BenchError("no instruction count in " + path)
    return instructions, ticks


def measure_instructions(args, exe, tick_function):
    """Instructions per tick under callgrind, counted only while the timer runs: a stable
    measure where CPU times move with whatever else the machine does."""
    out = os.path.join(args.tmp, "callgrind-%s" % os.path.basename(exe))
    wrapper = ("valgrind", "--tool=callgrind", "--instr-atstart=no", "--compress-strings=no",
               "--compress-pos=no", "--callgrind-out-file=" + out + ".%p")
    prog = Program(exe, args, wrapper=wrapper)
    try:
        prog.wait_window(timeout=180.0)
        time.sleep(args.settle)
        prog.press()

        def control(*opts):
            subprocess.run(["callgrind_control", *opts, str(prog.pid)], check=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

        control("--instr=on")
        # Ten ticks draw every digit once: what is counted then is the steady tick.
        time.sleep(11.0)
        control("--zero")
        time.sleep(args.callgrind_seconds)
        control("--dump")
        dumps = sorted((p for p in os.listdir(args.tmp) if p.startswith(os.path.basename(out) + ".%d." % prog.pid)),
                       key=lambda p: int(p.rsplit(".", 1)[1]))
        if not dumps:
            raise BenchError("callgrind wrote no dump for " + exe)
        instructions, ticks = callgrind_counts(os.path.join(args.tmp, dumps[-1]), tick_function)
        if ticks < args.callgrind_seconds / 2:
            raise BenchError("%s ticked %d times under callgrind in %.0f s" % (exe, ticks, args.callgrind_seconds))
        return {"per_tick": instructions / ticks, "ticks": ticks}
    finally:
        prog.stop()


def measure_paused(args, presses):
    prog = Program(args.krovatel, args, args.paused_speed)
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
        faked_minutes = args.paused_seconds * args.paused_speed / 60.0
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
            if k in (1, CYCLES_PER_LONG, cycles):
                # All taken at the same point: the break just answered, the timer on.
                time.sleep(args.settle)
                snaps[k] = {"rss": prog.rss_kib() / MIB, "anon": prog.anon_kib() / MIB, "fds": prog.fds()}
        return {"one": snaps[1], "four": snaps[CYCLES_PER_LONG], "day": snaps[cycles], "cycles": cycles,
                "ticks": ticks, "alerts": alerts.answered, "pace": alerts.pace(), "seconds": time.monotonic() - t0}
    finally:
        prog.stop()


def values(rows, *keys):
    vals = rows
    for key in keys:
        vals = [v[key] for v in vals]
    return vals


def med(rows, *keys):
    return statistics.median(values(rows, *keys))


def span(rows, fmt, *keys):
    vals = values(rows, *keys)
    return "[" + fmt % min(vals) + " - " + fmt % max(vals) + "]"


def verdict(ok):
    return "PASS" if ok else "FAIL"


def log(msg):
    print(msg, file=sys.stderr, flush=True)


SECTIONS = ("startup", "tick", "instructions", "paused", "day")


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
    # Start-ups are short and cheap, and suffer most from whatever else the machine does.
    ap.add_argument("--startup-runs", type=int, default=0, help="default: three times --runs")
    ap.add_argument("--day-runs", type=int, default=3)
    ap.add_argument("--only", default=",".join(SECTIONS), help="comma-separated: " + ",".join(SECTIONS))
    ap.add_argument("--tick-seconds", type=int, default=60, help="ticks of each side-by-side run")
    ap.add_argument("--callgrind-seconds", type=float, default=20.0)
    ap.add_argument("--paused-speed", type=int, default=200)
    # x2000 is the fastest at which the program keeps pace with its clock (some 85%, as
    # at x1000); at x5000 it falls to half, busy all the time, and the day is no shorter.
    ap.add_argument("--day-speed", type=int, default=2000)
    ap.add_argument("--paused-seconds", type=float, default=3.0)
    ap.add_argument("--settle", type=float, default=0.3)
    args = ap.parse_args()
    only = set(args.only.split(","))
    if not only <= set(SECTIONS):
        ap.error("--only takes " + ",".join(SECTIONS))
    if args.day_runs <= 0:
        only.discard("day")
    began = time.monotonic()
    runs = args.runs
    startup_runs = args.startup_runs or 3 * runs

    kro, bare, ticks, instructions, never, twice, days = [], [], [], {}, [], [], []
    if "startup" in only:
        watch = MapWatch()
        try:
            # A warm-up each for the page cache, then they take turns going first.
            measure_startup(args.krovatel, args, watch)
            measure_startup(args.bare, args, watch)
            for i in range(startup_runs):
                pair = [(args.krovatel, kro), (args.bare, bare)]
                for exe, rows in (pair if i % 2 == 0 else pair[::-1]):
                    rows.append(measure_startup(exe, args, watch))
                log("start-up %d/%d: Krovatel %.0f ms, bare %.0f ms"
                    % (i + 1, startup_runs, kro[-1]["ms"], bare[-1]["ms"]))
        finally:
            watch.close()
    if "tick" in only:
        for i in range(runs):
            ticks.append(measure_ticks(args, "krovatel" if i % 2 == 0 else "bare"))
            k, b = ticks[-1]["krovatel"], ticks[-1]["bare"]
            log("ticks %d/%d: Krovatel %.3f ms and %.2f wake-ups/s, bare %.3f ms and %.2f wake-ups/s"
                % (i + 1, runs, k["ms_per_tick"], k["wakeups_per_s"], b["ms_per_tick"], b["wakeups_per_s"]))
    if "instructions" in only:
        instructions["krovatel"] = measure_instructions(args, args.krovatel, "TimerMainTimer")
        instructions["bare"] = measure_instructions(args, args.bare, "BareTick")
        log("instructions per tick: Krovatel %.0f, bare %.0f"
            % (instructions["krovatel"]["per_tick"], instructions["bare"]["per_tick"]))
    if "paused" in only:
        for i in range(runs):
            never.append(measure_paused(args, 0))
            twice.append(measure_paused(args, 2))
            log("paused %d/%d: %.0f / %.0f ms" % (i + 1, runs, never[-1]["ms"], twice[-1]["ms"]))
    if "day" in only:
        for i in range(args.day_runs):
            days.append(measure_day(args))
            d = days[-1]
            log("day %d/%d: %.0f s, VmRSS %.2f / %.2f / %.2f MiB, fds %d / %d / %d"
                % (i + 1, args.day_runs, d["seconds"], d["one"]["rss"], d["four"]["rss"], d["day"]["rss"],
                   d["one"]["fds"], d["four"]["fds"], d["day"]["fds"]))

    lines = []
    add = lines.append
    add("# Krovatel benchmark")
    add("")
    add("%s, %d cores, load %.1f, %s build in %s. Medians of %d runs (start-ups: %d), [min - max]."
        % (datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), os.cpu_count(), os.getloadavg()[0],
           args.build_type or "default", os.path.dirname(os.path.abspath(args.krovatel)), runs,
           len(kro) or startup_runs))
    add("")
    add("| Measure | Krovatel | Bare Qt window | Ratio | Target | Result |")
    add("| --- | ---: | ---: | ---: | --- | --- |")
    if kro:
        for label, key, unit, fmt, target in (
                ("Start-up, exec to visible window", "ms", "ms", "%.0f", 1.2),
                ("VmRSS once shown", "rss", "MiB", "%.1f", 1.2),
                ("Pss once shown", "pss", "MiB", "%.1f", 1.2),
                ("CPU time of all threads by then", "cpu", "ms", "%.0f", None)):
            k, b = med(kro, key), med(bare, key)
            add("| %s | %s %s %s | %s %s %s | %.2f | %s | %s |"
                % (label, fmt % k, unit, span(kro, fmt, key), fmt % b, unit, span(bare, fmt, key), k / b,
                   "<= %.2f x bare" % target if target else "(for the record)",
                   verdict(k <= target * b) if target else "-"))
    if ticks:
        # Side by side, both programs share whatever load the machine has: each run's
        # ratio is the fairer figure, and its median the verdict.
        for label, key, unit, fmt in (
                ("CPU per tick at real speed, all threads (%d x %d ticks side by side)"
                 % (len(ticks), args.tick_seconds), "ms_per_tick", "ms", "%.3f"),
                ("Wake-ups per second while ticking (voluntary context switches, all threads)",
                 "wakeups_per_s", "", "%.2f")):
            k = [r["krovatel"][key] for r in ticks]
            b = [r["bare"][key] for r in ticks]
            ratios = [x / y for x, y in zip(k, b)]
            ratio = statistics.median(ratios)
            add("| %s | %s%s [%s - %s] | %s%s [%s - %s] | %.2f [%.2f - %.2f] | <= 1.00 x bare | %s |"
                % (label, fmt % statistics.median(k), " " + unit if unit else "", fmt % min(k), fmt % max(k),
                   fmt % statistics.median(b), " " + unit if unit else "", fmt % min(b), fmt % max(b),
                   ratio, min(ratios), max(ratios), verdict(ratio <= 1.0)))
    if instructions:
        k, b = instructions["krovatel"], instructions["bare"]
        add("| Instructions per tick under callgrind (%d and %d ticks) | %.0f | %.0f | %.2f | <= 1.00 x bare | %s |"
            % (k["ticks"], b["ticks"], k["per_tick"], b["per_tick"], k["per_tick"] / b["per_tick"],
               verdict(k["per_tick"] <= b["per_tick"])))
    if never:
        # One clock tick of /proc over the whole pause is its resolution: that much is nil.
        resolution = 1000.0 / CLK_TCK
        faked = args.paused_seconds * args.paused_speed / 60.0
        for label, rows in (("never pressed", never), ("pressed twice", twice)):
            add("| CPU while paused, %s (%.0f faked minutes at x%d) | %.1f ms per faked minute (%.0f ms in all) | | |"
                " ~0 (<= %.0f ms in all) | %s |"
                % (label, faked, args.paused_speed, med(rows, "per_min"), med(rows, "ms"), resolution,
                   verdict(med(rows, "ms") <= resolution)))
    add("")
    if days:
        d = days[0]
        add("Growth: %d run(s) at x%d of %d cycles = %d ticks (a day is %d), %d alerts answered each;"
            " read %.1f s after answering the Stop break of cycles 1, %d and %d."
            % (len(days), args.day_speed, d["cycles"], d["ticks"], DAY_TICKS, d["alerts"], args.settle,
               CYCLES_PER_LONG, d["cycles"]))
        add("")
        add("| Measure | After 1 cycle | After 4 cycles (every alert shown) | After a day | Growth, 1 cycle to a day"
            " | Target | Result |")
        add("| --- | ---: | ---: | ---: | ---: | --- | --- |")
        # Pss moves with whatever else maps the same libraries: RssAnon is this process's own.
        for label, key, limit in (("VmRSS", "rss", 1.0), ("RssAnon (heap and other private pages)", "anon", 1.0)):
            grow = [r["day"][key] - r["one"][key] for r in days]
            add("| %s | %.2f MiB | %.2f MiB | %.2f MiB | %+.2f MiB [%+.2f - %+.2f] | < %.0f MiB | %s |"
                % (label, med(days, "one", key), med(days, "four", key), med(days, "day", key),
                   statistics.median(grow), min(grow), max(grow), limit, verdict(max(grow) < limit)))
        grow = [r["day"]["fds"] - r["one"]["fds"] for r in days]
        add("| Open file descriptors | %d | %d | %d | %+d [%+d - %+d] | same | %s |"
            % (med(days, "one", "fds"), med(days, "four", "fds"), med(days, "day", "fds"),
               statistics.median(grow), min(grow), max(grow), verdict(all(g == 0 for g in grow))))
        add("")
    paces = []
    if days:
        paces.append("day runs at x%d: %.0f%%, %.0f s each" % (args.day_speed, 100 * med(days, "pace"),
                                                              med(days, "seconds")))
    if paces:
        add("Ticks per real second while the timer ran (alert pop-up included) over the speed-up: "
            + "; ".join(paces) + ". Every alert came in its order at its tick.")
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
