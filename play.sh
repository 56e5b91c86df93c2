#!/usr/bin/env bash
# Installs what is missing, builds the game, stages it beside a copy of data/
# in run/ and starts it there.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"
build_tree "$TOP/build" -DBUILD_TESTING=OFF

RUN="$TOP/run"
mkdir -p "$RUN"
cp -u "$TOP/build/tarnowen/tarnowen" "$RUN/"
cp -ru "$TOP/data/." "$RUN/"
cd "$RUN"
exec ./tarnowen
