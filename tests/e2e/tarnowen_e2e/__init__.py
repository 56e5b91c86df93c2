"""The end-to-end harness: the real Tarnowen program driven under X.

Modules, each one concern:

- `errors`: E2EFailure, EnvironmentFailure, check, wait_for, patience.
- `images`: Image and the picture formats (BMP, xwd, ZPixmap, PNG).
- `datafile`: the library's datafile format and the fonts of fonts.dat.
- `config`: the configuration file read the library's way (a repeated key
  keeps its first value) and the "startup" settings, listed once.
- `layout`: where things stand on the 320 by 200 screens.
- `reading`: reading a picture with the game's fonts and sprites.
- `xdisplay`: private X servers, the Xlib connection, the X tools.
- `game_run`: GameRun, one run of the game in a directory of its own, made
  of the parts below, one concern each:
  - `run_folder`: the run's folder, the program and data in it, the
    configuration file and what else the game writes there.
  - `game_life`: the game's process from its start to its end.
  - `game_window`: which X window is the game's, its factor and origin.
  - `input`: the pointer, clicks and keys, held until the game has looked.
  - `watching`: the picture grabbed and read, the waits for a screen.
  - `steps`: walks through the screens that many tests take as one.
  - `following`: a game between computers followed move by move, and the
    next game after Play Again.
- `robust`: RobustRun (sanitizer reports, raw configuration bytes, process
  figures) and run_parallel.
- `saving`: what the tests of saving share (a file of many tallies, games
  played quickly, crowds of runs, kills).
- `measuring`: what the soak and benchmark scripts in tools/ share: their
  options, the samples of the game's process, their verdict.
- `network`: two copies of the game in one network game, each on an X
  server of its own (`Peer`), and the network screens' readings.
- `net_peer`: a scripted peer speaking the network game's protocol (a
  guest that checks everything it is shown, a host that can lie, a junk
  caller), also runnable as a program.
- `runner`: main(cases), the entry of every test file.

The names most tests need are importable from the package itself. Tests in
tests/e2e import it as they are (a script's own folder is on Python's
path); the maintainer scripts in tools/ run with tests/e2e on PYTHONPATH:

    PYTHONPATH=tests/e2e python3 tools/soak_cpu_games.py --minutes 30

Python standard library only (Xlib through ctypes).
"""

from .config import (STARTUP, STARTUP_KEYS, config_int, parse_config,  # noqa: F401
                     parse_config_bytes)
from .errors import E2EFailure, EnvironmentFailure, check, patience, wait_for  # noqa: F401
from .game_run import (DEFAULT_STARTUP, HOLD_SECONDS, SETTLE_SECONDS,  # noqa: F401
                       NORMAL_PACE, GameEnd, GameRun)
from .images import (Image, bmp_info, enlarged_evenly, read_bmp, read_xwd,  # noqa: F401
                     reduce_picture, write_png)
from .layout import *  # noqa: F401,F403
from .layout import centre, list_entry, tile_centre  # noqa: F401
from .reading import Reference, find_text, reference  # noqa: F401
from .runner import KnownFault, main, options  # noqa: F401
from .xdisplay import (XConnection, XServer, connection, on_display,  # noqa: F401
                       run_tool, window_geometry, windows_named, x_trouble)
