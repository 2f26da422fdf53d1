#!/usr/bin/env bash
# Installs what is missing, builds Vantory, and starts it in the register
# folder ~/Vantory (made when missing); VANTORY_HOME names another folder.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTORY_SANITIZE=OFF -DVANTORY_TESTS=OFF -DVANTORY_BENCH=OFF
cmake --build "$top/build"

program="$top/build/vantory"
if [ ! -x "$program" ]; then
  echo "Vantory's libraries are built; the desktop program is not part of this build yet."
  exit 0
fi
register="${VANTORY_HOME:-$HOME/Vantory}"
mkdir -p "$register"
cd "$register"
exec "$program"
