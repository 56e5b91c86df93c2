"""Failures of an end-to-end test, and the one way of waiting.

- `E2EFailure`: the game did not do what the test expected.
- `EnvironmentFailure`: the test could not look at the game at all (no X
  server, an X server that stopped answering, a tool missing). It is
  reported as such and never retried: a retry would hide what broke.
- `wait_for`: every wait of the harness. It sleeps between looks and gives
  up after its timeout with a message that says what it waited for and, when
  the caller says how, what it saw last.

Timeouts are the longest a step may take on a loaded two-core machine
running the sanitized build; `TARNOWEN_E2E_PATIENCE` (a factor, default 1)
stretches all of them for slower machines.
"""

import os
import time


class E2EFailure(AssertionError):
    pass


class EnvironmentFailure(E2EFailure):
    """The machine the test runs on, not the game, failed."""

    def __init__(self, message):
        super().__init__(f"environment failure: {message}")


def check(condition, message):
    if not condition:
        raise E2EFailure(message)


PATIENCE = float(os.environ.get("TARNOWEN_E2E_PATIENCE", "1") or 1)


def patience(seconds):
    """A timeout in seconds, stretched by TARNOWEN_E2E_PATIENCE."""
    return seconds * PATIENCE


def wait_for(condition, timeout, what, interval=0.1, seen=None):
    """Looks with condition() until it gives something true, sleeping
    `interval` seconds between looks; fails after `timeout` seconds (stretched
    by the patience factor) naming `what`, and, when `seen` is given, what
    seen() says was last seen."""
    timeout = patience(timeout)
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            last = f"; last seen: {seen()}" if seen else ""
            raise E2EFailure(f"timed out after {timeout:g} s waiting for {what}{last}")
        time.sleep(interval)
