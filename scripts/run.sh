#!/usr/bin/env bash
# Installs what is missing, builds Kestrelframe and starts it (arguments go to the program).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
  cd "$root"
  scripts/install-deps.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
  cmake --build build -j2 --target kestrelframe
)
# Started from the caller's folder, so that a picture may be named relative to it.
exec "$root/build/src/kestrelframe" "$@"
