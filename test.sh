#!/usr/bin/env bash
# Installs what is missing, builds everything and runs all tests: the unit
# tests, the tests that need a display and the end-to-end tests, first in a
# normal build and then in one with AddressSanitizer and UBSan, as many at
# once as there are cores to run on. Starts Xvfb for the tests that use
# $DISPLAY when there is none; the end-to-end tests start X servers of their
# own.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" libgtest-dev libbenchmark-dev \
   xvfb xauth xdotool x11-utils x11-apps libxtst6 e2fsprogs python3 \
   dpkg-dev file lintian desktop-file-utils clang libclang-rt-14-dev \
   mosquitto mosquitto-clients

build_tree "$TOP/build"

XVFB_PID=
cleanup() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null; return 0; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
   for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      # No GLX: see XVFB_NO_GLX in tests/e2e/tarnowen_e2e/xdisplay.py.
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset -extension GLX >/dev/null 2>&1 &
      XVFB_PID=$!
      export DISPLAY=":$n"
      break
   done
   for _ in $(seq 50); do
      xdpyinfo >/dev/null 2>&1 && break
      sleep 0.1
   done
fi

# First the normal build, then the same tests in a build with AddressSanitizer
# and UndefinedBehaviorSanitizer: any report ends its program with a failure.
JOBS=$(nproc)
status=0
(cd "$TOP/build" && ctest --output-on-failure -j"$JOBS" "$@") || status=1

build_tree "$TOP/build-asan" -DTARNOWEN_SANITIZE=ON
# intercept_tls_get_addr=0: with a sound device the sound library loads and
# drops plugins that hold thread-local data, and the leak checker's record
# of that data goes stale; reading it at exit crashed the checker in about
# one run in ten ("Tracer caught signal 11"), which fails the run.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$TOP/tests/lsan.supp"
(cd "$TOP/build-asan" && ctest --output-on-failure -j"$JOBS" "$@") || status=1

# The Debian package, once for the whole run: built, checked by lintian,
# installed, started and purged again (it says when it may not install).
if [ $# -eq 0 ]; then
   PYTHONPATH="$TOP/tests/e2e" python3 "$TOP/tests/package/test_deb.py" --binary /usr/games/tarnowen --data "$TOP/data" || status=1
fi
exit $status
