#!/usr/bin/env bash
# Takes the two screenshots of resources/screenshots/ (named in the AppStream metainfo) from the
# built program under Xvfb, with pictures drawn here: a landscape with its cut frame beside the
# folder list, and an obliquely shot board in the trapezoid cut window.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${KESTRELFRAME:-build/src/kestrelframe}
[ -x "$program" ] || { echo "build the program first: $program" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/pictures/Holiday" "$work/home"

# A landscape: sky, hills, a lake and a sun.
convert -size 1600x1067 gradient:'#5d9bd6'-'#d9ecf7' \
  -fill '#4f7d3a' -draw "polygon 0,700 300,470 620,640 950,430 1300,620 1600,520 1600,1067 0,1067" \
  -fill '#6d9a49' -draw "polygon 0,820 420,640 800,780 1200,650 1600,760 1600,1067 0,1067" \
  -fill '#3f78a8' -draw "ellipse 900,930 520,90 0,360" \
  -fill '#fff3b0' -draw "circle 1260,230 1260,300" \
  -quality 92 "$work/pictures/landscape.jpg"
# A board with writing, photographed at an angle against a wall.
convert -size 900x600 xc:'#fbfbf8' -stroke '#202060' -strokewidth 3 -fill none \
  -draw "rectangle 40,40 860,560" -stroke none -font DejaVu-Sans -fill '#202060' -pointsize 54 \
  -annotate +90+170 'Meeting 10:30' -fill '#a02020' -annotate +90+270 '1. Budget' \
  -fill '#206020' -annotate +90+370 '2. Schedule' -fill '#202060' -annotate +90+470 '3. Next steps' \
  "$work/board.png"
convert -size 1000x700 gradient:'#b9a88f'-'#8f7f68' \( "$work/board.png" -virtual-pixel transparent \
  -distort Perspective '0,0 110,90  900,0 850,170  900,600 800,610  0,600 80,520' \) \
  -geometry +0+0 -composite -quality 92 "$work/pictures/board.jpg"
for n in 1 2; do convert "$work/pictures/landscape.jpg" -modulate 100,$((60 * n)),$((90 + 20 * n)) \
  "$work/pictures/landscape-$n.jpg"; done

shoot() {  # picture, what to do, output
  PICTURE=$1 WHAT=$2 OUT=$3 HOME_DIR="$work/home" PROGRAM=$program \
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    set -euo pipefail
    XDG_DATA_HOME="$HOME_DIR" QT_QPA_PLATFORM=xcb "$PROGRAM" "$PICTURE" & app=$!
    main=$(timeout 20 xdotool search --sync --onlyvisible --pid $app --name "^<TARN" | head -1)
    sleep 3
    case "$WHAT" in
      frame)  # a cut frame drawn over the middle of the picture
        xdotool mousemove --window "$main" 420 260 mousedown 1 mousemove --window "$main" 600 380 \
          mousemove --window "$main" 760 520 mouseup 1
        sleep 1
        import -window "$main" "$OUT" ;;
      daikei)  # the trapezoid cut window over the board
        xdotool mousemove --window "$main" 65 611 click 1
        win=""
        for i in $(seq 50); do
          win=$(xdotool search --onlyvisible --pid $app --name "" | grep -vx "$main" | tail -1 || true)
          [ -n "$win" ] && break
          sleep 0.2
        done
        sleep 3
        # Each click moves the nearest corner onto one of the board'"'"'s (the picture is shown at
        # about 0.89 from (25, 87) in this window).
        for at in "123 167" "779 238" "736 626" "96 548"; do
          xdotool mousemove --window "$win" $at click 1
          sleep 0.3
        done
        sleep 1
        import -window "$win" "$OUT" ;;
    esac
    kill $app'
}
mkdir -p resources/screenshots
shoot "$work/pictures/landscape.jpg" frame "$work/main.png"
shoot "$work/pictures/board.jpg" daikei "$work/daikei.png"
convert "$work/main.png" -strip resources/screenshots/main-window.png
convert "$work/daikei.png" -strip resources/screenshots/trapezoid-cut.png
identify resources/screenshots/*.png
