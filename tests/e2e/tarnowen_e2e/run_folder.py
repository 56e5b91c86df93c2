"""The folder a run of the game lives in, and the files the game reads and
writes there: `RunFolder`, the part of `GameRun` that owns them.

A run lives in a directory of its own: a copy of the built program and of
data/, a configuration file beside the program (the library's default when
~/.allegrorc does not exist, and HOME is a fresh empty directory), and a
fake `xmessage` first in PATH, so a start-up message is recorded instead of
waiting for someone to dismiss it (under X the library's allegro_message
runs xmessage and waits for it).

An installed game (`installed_game`) is run as it lies, from a working
directory and with a HOME the test gives (kept across runs), and its
configuration file is the per-user one under HOME; the harness writes no
defaults into it unless the test asks.

The configuration file is the test's own text (`config`) followed by a
"[startup]" section of harness defaults: DEFAULT_STARTUP with the run's own
`startup` keys over it (none at all with default_startup=False). The
library keeps the first value of a key, so a value in the test's text wins
over both. With no text and no defaults there is no file. The defaults make
the computer quick (cpu_pace 1, a hundredth of the normal waits); a test
that follows the game move by move asks for a slower pace, and one test
keeps the normal pace and checks it.

Owns: opts, tmp, program, installed, dir, home, bin, xmessage_log,
stdout_path, stderr_path, startup_defaults.
"""

import os
import shutil
import tempfile

from .config import config_int, parse_config, parse_config_bytes, startup_lines

# "startup" keys every run's configuration gets unless the test says
# otherwise; a test's own value for a key wins. A new setting that the
# tests should hold fixed is one more entry here. The picture at its own
# size keeps the tests' clicks and pictures cheap.
DEFAULT_STARTUP = {"cpu_pace": "1", "scale": "1"}

NORMAL_PACE = 100      # cpu_pace of the normal waits


class RunFolder:
    """The run's temporary directory, the program and data in it, and the
    files the game reads and writes."""

    def __init__(self, opts, config=None, startup=None, data=True, fake_xmessage=True,
                 extra_files=None, program=None, workdir=None, home=None,
                 default_startup=None):
        self.opts = opts
        self.tmp = tempfile.mkdtemp(prefix="tarnowen-e2e-")
        # An installed game (`program`) runs where it is, from `workdir`,
        # and keeps its settings in HOME's per-user file; a test's copy runs
        # beside its data with the library's allegro.cfg.
        self.program = program
        self.dir = workdir or os.path.join(self.tmp, "game")
        self.home = home or os.path.join(self.tmp, "home")
        self.bin = os.path.join(self.tmp, "bin")
        self.xmessage_log = os.path.join(self.tmp, "xmessage.log")
        self.stdout_path = os.path.join(self.tmp, "stdout.txt")
        self.stderr_path = os.path.join(self.tmp, "stderr.txt")
        os.makedirs(self.home, exist_ok=True)
        os.makedirs(self.bin)
        os.makedirs(self.dir, exist_ok=True)
        if program is None:
            self.program = os.path.join(self.dir, "tarnowen")
            shutil.copy2(opts.binary, self.program)
            if data:
                shutil.copytree(opts.data, self.dir, dirs_exist_ok=True)
        self.installed = program is not None
        if default_startup is None:
            # The player's own file of an installed game holds only what
            # the game or the test writes.
            default_startup = not self.installed
        self.startup_defaults = {**(DEFAULT_STARTUP if default_startup else {}), **(startup or {})}
        self.write_config(config)
        for name, content in (extra_files or {}).items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        if fake_xmessage:
            self._fake_xmessage()

    @classmethod
    def installed_game(cls, opts, program, workdir, home, **kw):
        """A run of an installed `program` from `workdir` with `home` as
        HOME; both folders are the caller's and stay after the run."""
        return cls(opts, program=program, workdir=workdir, home=home, **kw)

    def _fake_xmessage(self):
        script = os.path.join(self.bin, "xmessage")
        with open(script, "w") as f:
            f.write("#!/bin/sh\n"
                    f"for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '{self.xmessage_log}'\n"
                    f"echo '--' >> '{self.xmessage_log}'\n"
                    "exit 0\n")
        os.chmod(script, 0o755)

    def remove_folder(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    # ---- the configuration file
    @property
    def config_path(self):
        if self.installed:
            return os.path.join(self.home, ".config", "tarnowen", "tarnowen.cfg")
        return os.path.join(self.dir, "allegro.cfg")

    def write_config(self, config):
        """Writes the configuration file: `config` (text or bytes, written
        as it is) and then the run's startup defaults; no file when both are
        empty."""
        if config is None and not self.startup_defaults:
            return
        data = config.encode() if isinstance(config, str) else (config or b"")
        if self.startup_defaults:
            if data and not data.endswith(b"\n"):
                data += b"\n"
            data += b"\n" + startup_lines(self.startup_defaults).encode()
        os.makedirs(os.path.dirname(self.config_path), mode=0o700, exist_ok=True)
        with open(self.config_path, "wb") as f:
            f.write(data)

    def config(self):
        if not os.path.exists(self.config_path):
            return {"": {}}
        with open(self.config_path, "rb") as f:
            return parse_config(f.read())

    @property
    def pace(self):
        """The cpu_pace the configuration asks for, as the game brings it
        into range (the normal pace when absent or junk)."""
        if not os.path.exists(self.config_path):
            return NORMAL_PACE
        with open(self.config_path, "rb") as f:
            value = parse_config_bytes(f.read()).get(b"startup", {}).get(b"cpu_pace", b"")
        n = config_int(value) if value else None
        return NORMAL_PACE if n is None else max(1, min(NORMAL_PACE, n))

    # ---- what else the game wrote
    def path(self, name):
        return os.path.join(self.dir, name)

    def screenshot_files(self):
        return sorted(n for n in os.listdir(self.dir)
                      if n.startswith("screenshot") and n.endswith(".bmp"))

    def xmessage_calls(self):
        """The argument lists the fake xmessage was called with."""
        if not os.path.exists(self.xmessage_log):
            return []
        with open(self.xmessage_log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        return [call.strip("\n").split("\n") for call in text.split("--\n") if call.strip()]

    def output(self):
        parts = []
        for p in (self.stdout_path, self.stderr_path):
            if os.path.exists(p):
                with open(p, errors="replace") as f:
                    parts.append(f.read())
        return "\n".join(parts)
