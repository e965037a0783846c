#!/usr/bin/env bash
# Starts the built program under Xvfb on a session bus of its own with the accessibility bus
# running, and prints its AT-SPI tree as a screen reader reads it (scripts/atspi-dump.py).
#   scripts/atspi-dump.sh [picture] [daikei|popup]
# "daikei" opens the trapezoid window first, "popup" the folder list's pop-up menu.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${KESTRELFRAME:-build/src/kestrelframe}
picture=${1:-}
what=${2:-}
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export KESTREL_DUMP_PROGRAM=$program KESTREL_DUMP_PICTURE=$picture KESTREL_DUMP_WHAT=$what KESTREL_DUMP_HOME=$home
exec xvfb-run -a -s "-screen 0 1400x1000x24" dbus-run-session -- bash -c '
  set -euo pipefail
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  bus=$!
  sleep 1
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb XDG_DATA_HOME="$KESTREL_DUMP_HOME" \
    "$KESTREL_DUMP_PROGRAM" ${KESTREL_DUMP_PICTURE:+"$KESTREL_DUMP_PICTURE"} &
  app=$!
  main=$(timeout 60 xdotool search --sync --onlyvisible --pid $app --name "^<TARN" | head -1)
  # The window answers on the bus before it is clicked.
  /usr/bin/python3 scripts/atspi-dump.py Kestrelframe --until "frame" > /dev/null || true
  sleep 1
  until=frame
  case "$KESTREL_DUMP_WHAT" in
    daikei) xdotool mousemove --window "$main" 65 610 click 1; until=回転角度 ;;
    popup) xdotool mousemove --window "$main" 1100 200 click 3; until="popup menu" ;;
  esac
  status=0
  /usr/bin/python3 scripts/atspi-dump.py Kestrelframe --until "$until" || status=$?
  kill $app $bus 2>/dev/null || true
  exit $status
'
