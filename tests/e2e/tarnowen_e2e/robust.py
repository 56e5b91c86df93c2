"""What the robustness tests and the maintainer scripts add to a run.

- `RobustRun`: a `GameRun` whose end fails the test when the game's stderr
  holds a sanitizer report, that can start from raw configuration bytes, read
  the game's own process figures (resident memory, open descriptors, CPU
  ticks), make its working directory unwritable, and wait for whichever comes
  first of the main menu and the end of the process.
- `run_parallel`: runs independent jobs at the same time, each worker on an
  X server of its own, as many workers as this process may use cores
  (`os.sched_getaffinity`), so slow cases share the wall-clock time.

Python standard library only.
"""

import multiprocessing
import os
import queue
import signal
import subprocess
import sys
import time
import traceback

from . import layout
from .errors import E2EFailure, check, patience, wait_for
from .game_run import GameRun
from .xdisplay import XServer

# What a sanitized build writes when it finds a fault. Any of them in the
# game's stderr fails the test, whatever the exit status.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "runtime error:", "LeakSanitizer")

MENU_BUTTON_PICTURES = {
    "windowed": (layout.MENU_WINDOWED_BOX, ("window", "fullscreen")),
    "sound": (layout.MENU_SOUND_BOX, ("soundsoff", "soundson")),
}


def sanitizer_report(text):
    """The lines of a sanitizer report in text (from the first marked line
    on, at most 40 lines), or None."""
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if any(mark in line for mark in SANITIZER_MARKS):
            return "\n".join(lines[i:i + 40])
    return None


# ------------------------------------------------------------ process facts

def proc_status(pid, field):
    """A field of /proc/<pid>/status in kB (VmRSS, VmHWM, ...)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise E2EFailure(f"/proc/{pid}/status has no {field}")


def proc_cpu_ticks(pid):
    """utime + stime of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        stat = f.read()
    fields = stat[stat.rindex(")") + 2:].split()
    return int(fields[11]) + int(fields[12])


def proc_thread_ticks(pid):
    """{thread id: utime + stime in clock ticks} of every thread of a
    process; the main thread's id is the process id."""
    found = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            found[int(tid)] = proc_cpu_ticks(f"{pid}/task/{tid}")
        except OSError:
            pass            # the thread ended meanwhile
    return found


def proc_fds(pid):
    """{descriptor: what it points at} of a process."""
    base = f"/proc/{pid}/fd"
    found = {}
    for name in os.listdir(base):
        try:
            found[int(name)] = os.readlink(os.path.join(base, name))
        except OSError:
            pass
    return found


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


# ------------------------------------------------------------------ a run

class RobustRun(GameRun):
    """A game run that also fails on a sanitizer report in the game's
    stderr. `config_bytes` is written as the configuration file unchanged."""

    def __init__(self, opts, config_bytes=None, **kwargs):
        extra = dict(kwargs.pop("extra_files", None) or {})
        super().__init__(opts, **kwargs)
        if config_bytes is not None:
            with open(self.config_path, "wb") as f:
                f.write(config_bytes)
        for name, content in extra.items():
            path = self.path(name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        self.locked = None

    # ---- sanitizers
    def stderr_text(self):
        if not os.path.exists(self.stderr_path):
            return ""
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def check_sanitizers(self):
        report = sanitizer_report(self.stderr_text())
        check(report is None, f"the game's stderr holds a sanitizer report:\n{report}")

    def finish(self, timeout=30):
        """Waits for the game to end, then fails on a sanitizer report.
        Gives the exit status."""
        status = self.wait_exit(timeout)
        self.check_sanitizers()
        return status

    def __exit__(self, *exc):
        if exc[0] is None:
            self.kill()
            try:
                self.check_sanitizers()
            finally:
                self.cleanup()
            return False
        report = sanitizer_report(self.stderr_text())
        if report:
            sys.stderr.write(f"--- sanitizer report ---\n{report}\n")
        return super().__exit__(*exc)

    def cleanup(self):
        self.unlock_dir()
        super().cleanup()

    # ---- configuration
    def config_bytes(self):
        with open(self.config_path, "rb") as f:
            return f.read()

    # ---- the process
    def rss_kb(self):
        return proc_status(self.proc.pid, "VmRSS")

    def fds(self):
        return proc_fds(self.proc.pid)

    def cpu_ticks(self):
        return proc_cpu_ticks(self.proc.pid)

    def wait_menu_or_exit(self, timeout=60):
        """"menu" once the main menu shows, or "exit" once the process has
        ended, whichever comes first; fails after timeout (a hang)."""
        def outcome():
            if not self.alive():
                return "exit"
            if self.win is None:
                try:
                    self.win = self.game_window()
                except E2EFailure:
                    pass        # a window went away while the tree was listed
                return None
            try:
                img = self.grab()
            except E2EFailure:
                self.win = None      # the window went away with the process
                return None
            return "menu" if self.screen_name(img) == "menu" else None
        found = wait_for(outcome, timeout, "the main menu or the end of the game", 0.1,
                         seen=lambda: self.describe(label="menu-or-exit") if self.win else
                         "no window of the game yet")
        if found == "menu":
            time.sleep(0.5)     # as after any first screen: input too early can be lost
        return found

    # ---- the main menu's two picture buttons
    def menu_button_picture(self, img, button):
        """Which of its two pictures the display-mode ("windowed") or sound
        button shows, as 0 or 1 (the value it stands for), or None."""
        box, names = MENU_BUTTON_PICTURES[button]
        ref = self.reference()
        x, y, w, h = box
        for value, name in enumerate(names):
            spr = ref.sprites[name]
            px, py = x + w // 2 - spr.width // 2, y + h // 2 - spr.height // 2
            if ref.sprite_at(img, name, px, py) or ref.sprite_at(img, name, px + 1, py + 1):
                return value
        return None

    # ---- an unwritable working directory
    def lock_dir(self):
        """Makes the working directory refuse new files, in the first way that
        works for this user: no write permission (enough unless root), the
        immutable attribute (root, on file systems that have it). Gives the
        way used, or None when neither holds."""
        os.chmod(self.dir, 0o555)
        if not _dir_takes_files(self.dir):
            self.locked = "mode 555"
            return self.locked
        r = subprocess.run(["chattr", "+i", self.dir], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if r.returncode == 0 and not _dir_takes_files(self.dir):
            self.locked = "immutable"
            return self.locked
        self.unlock_dir()
        return None

    def unlock_dir(self):
        if self.locked == "immutable" or self.locked is None:
            subprocess.run(["chattr", "-i", self.dir], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        if os.path.isdir(self.dir):
            os.chmod(self.dir, 0o755)
        self.locked = None


def _dir_takes_files(path):
    probe = os.path.join(path, ".probe-write")
    try:
        with open(probe, "wb"):
            pass
    except OSError:
        return False
    os.unlink(probe)
    return True


class JobResult:
    def __init__(self, name, error, seconds, note):
        self.name = name
        self.error = error          # traceback text, or None
        self.seconds = seconds
        self.note = note            # what the job gave back, as text


def _run_job(name, fn, args):
    t = time.monotonic()
    try:
        note = fn(*args)
        return JobResult(name, None, time.monotonic() - t, "" if note is None else str(note))
    except Exception:
        return JobResult(name, traceback.format_exc(), time.monotonic() - t, "")


def _worker(jobs, tasks, results):
    # Each worker has its own X server: the harness talks to $DISPLAY.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with XServer():
        while True:
            i = tasks.get()
            if i is None:
                break
            name, fn, args = jobs[i]
            results.put((i, _run_job(name, fn, args)))


def default_workers():
    """The cores this process may run on, or TARNOWEN_E2E_WORKERS."""
    asked = os.environ.get("TARNOWEN_E2E_WORKERS")
    return max(1, int(asked) if asked else len(os.sched_getaffinity(0)))


def run_parallel(jobs, workers=None, timeout=1800):
    """Runs jobs, a list of (name, function, args); each function runs a
    case and gives a note or None. With one worker they run one after
    another on $DISPLAY, else in `workers` processes with an X server each.
    Gives the JobResults in the jobs' order, printing each as it ends."""
    workers = min(workers or default_workers(), len(jobs))
    if workers <= 1:
        results = []
        for name, fn, args in jobs:
            results.append(_run_job(name, fn, args))
            _print_result(results[-1])
        return results
    ctx = multiprocessing.get_context("fork")
    tasks, done = ctx.Queue(), ctx.Queue()
    for i in range(len(jobs)):
        tasks.put(i)
    for _ in range(workers):
        tasks.put(None)
    procs = [ctx.Process(target=_worker, args=(jobs, tasks, done)) for _ in range(workers)]
    for p in procs:
        p.start()
    results = [None] * len(jobs)
    timeout = patience(timeout)
    end = time.monotonic() + timeout
    try:
        for _ in jobs:
            left = end - time.monotonic()
            try:
                i, result = done.get(timeout=max(1, left))
            except queue.Empty:
                break
            results[i] = result
            _print_result(result)
    finally:
        for p in procs:
            p.join(5)
            if p.is_alive():
                p.terminate()
                p.join(5)
    for i, r in enumerate(results):
        if r is None:
            results[i] = JobResult(jobs[i][0], f"did not end within {timeout} s", timeout, "")
    return results


def _print_result(r):
    state = "ok  " if r.error is None else "FAIL"
    note = f"  {r.note}" if r.note else ""
    print(f"  {state} {r.name} ({r.seconds:.1f} s){note}", flush=True)
    if r.error:
        print("    " + r.error.replace("\n", "\n    "), flush=True)


def check_all(results):
    failed = [r.name for r in results if r.error]
    check(not failed, f"{len(failed)} of {len(results)} cases failed: {', '.join(failed)}")
