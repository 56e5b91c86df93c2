# Shared by play.sh and test.sh: install only the Debian packages that are
# missing, and configure/build a CMake tree incrementally.

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
   if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

ensure_packages() {
   local missing=()
   local p
   for p in "$@"; do
      dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
   done
   [ ${#missing[@]} -eq 0 ] && return 0
   echo "Installing: ${missing[*]}"
   as_root apt-get update -qq
   as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(g++ cmake make pkg-config liballegro4-dev libsodium-dev libmosquitto-dev)

# build_tree <dir> [cmake options...]: configures once, then builds what changed.
build_tree() {
   local dir=$1; shift
   if [ ! -f "$dir/CMakeCache.txt" ]; then
      cmake -S "$TOP" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
   fi
   cmake --build "$dir" -j"$(nproc)"
}
