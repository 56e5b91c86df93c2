"""One run of the real game under X: `GameRun`.

A run is made of parts that each hold one concern, one module each:

- `run_folder.RunFolder`: the run's own folder, the program and data in
  it, the configuration file and the other files the game writes there.
- `game_life.GameLife`: the process, from its start to its first screen
  and its end; a run always ends with the game killed.
- `game_window.GameWindow`: which X window is the game's, the factor of
  its picture and where the picture stands.
- `input.Input`: the pointer, clicks and keys, held until the game's
  dialog has looked.
- `watching.Watching`: the picture grabbed and read, the waits for a
  screen, and what a failure says it saw.
- `steps.Steps`: walks through the screens that many tests take as one.
- `following.Following`: a game between computers followed move by move,
  to its announcement and into the next game.

Each part names the state it owns and what it uses of the others; they
share the one object, so a test that sets `run.win` or `run.dir` sets it
for all of them. The names tests import from this module stay here.
"""

from .following import (FINISHED_SECONDS, FOLLOW_SECONDS, QUIET_SECONDS,  # noqa: F401
                        WIN_MINES, Following, GameEnd, flags_went_away, most_flags)
from .game_life import GameLife
from .game_window import GameWindow
from .input import (HOLD_SECONDS, KEY_HOLD_LONGEST, SEEN_WAIT_SECONDS,  # noqa: F401
                    SETTLE_SECONDS, Input)
from .run_folder import DEFAULT_STARTUP, NORMAL_PACE, RunFolder  # noqa: F401
from .steps import Steps
from .watching import LOOK_SECONDS, Watching, artifacts_dir  # noqa: F401


class GameRun(RunFolder, GameLife, GameWindow, Input, Watching, Steps, Following):
    """One run of the game in its own temporary directory (see RunFolder
    for the arguments)."""

    def __init__(self, opts, config=None, startup=None, data=True, fake_xmessage=True,
                 extra_files=None, program=None, workdir=None, home=None,
                 default_startup=None):
        RunFolder.__init__(self, opts, config=config, startup=startup, data=data,
                           fake_xmessage=fake_xmessage, extra_files=extra_files,
                           program=program, workdir=workdir, home=home,
                           default_startup=default_startup)
        GameLife.__init__(self)
        GameWindow.__init__(self)
        Watching.__init__(self)
