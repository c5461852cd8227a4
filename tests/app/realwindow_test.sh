#!/usr/bin/env bash
# Starts the window program on its own X server with a window manager, checks
# the window as the X server sees it, takes a screenshot, closes the window
# the way a user would and expects exit code 0.
# Then starts it again on a board listing, as "padloom FILE", converts it and
# checks where the save dialog opens and that the information box fits its
# text, with a screenshot of the box beside the first.
# Usage: realwindow_test.sh PROGRAM SCREENSHOT.png LISTING CONVERTED
set -euo pipefail
. "$(dirname "$0")/../support/x11session.sh"
program=$(realpath "$1")
screenshot=$2
listing=$3
converted=$4
caption='Padloom V1.0'
title=padloom  # the application title of a program file named padloom

[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
    # Each one asked to end, and made to after five seconds: a process left
    # behind would hold the test's output open and so stall it.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

start_x_server
start_window_manager

"$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

window=""
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/program.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no visible window captioned '$caption'"
sleep 0.5  # let the frame settle

info=$(xwininfo -id "$window")
value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
[ "$(value Width)" = 448 ] || fail "client width $(value Width), expected 448"
[ "$(value Height)" = 183 ] || fail "client height $(value Height), expected 183"

# The outer corner is the client's corner less the frame's left and top.
for _ in $(seq 300); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS)
    [[ $extents == *=* ]] && break
    sleep 0.1
done
[[ $extents == *=* ]] || fail "the window manager set no frame extents"
extents=$(sed 's/.*= //; s/,//g' <<<"$extents")
read -r left right top bottom <<<"$extents"
outer_x=$(($(value 'Absolute upper-left X') - left))
outer_y=$(($(value 'Absolute upper-left Y') - top))
[ "$outer_x,$outer_y" = "200,108" ] || fail "outer corner at $outer_x,$outer_y, expected 200,108"

hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q 'program specified minimum size: 448 by 183' <<<"$hints" || fail "minimum size: $hints"
grep -q 'program specified maximum size: 448 by 183' <<<"$hints" || fail "maximum size: $hints"

# Title bar functions the program asks for: close, no minimise, no maximise.
functions=$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //' | cut -d, -f2)
((functions & 32)) || fail "no Close function: $functions"
((functions & (8 | 16 | 1))) && fail "minimise or maximise allowed: $functions"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
grep -q '_NET_WM_ACTION_CLOSE' <<<"$actions" || fail "the window manager offers no Close"
grep -Eq '_NET_WM_ACTION_(MAXIMIZE|MINIMIZE|RESIZE)' <<<"$actions" &&
    fail "the window manager offers more than Close: $actions"

# The screenshot: the window with its frame, as the screen shows it once the
# user has brought it to the front.
wmctrl -i -a "$window"
sleep 0.5
import -window root -crop "$((448 + left + right))x$((183 + top + bottom))+$outer_x+$outer_y" \
    +repage "$screenshot"
[ -s "$screenshot" ] || fail "no screenshot"

# A failing conversion (there is no source path) through the real save dialog
# and error box: the box has the application title, and afterwards the window
# is there as before.
xdotool key --window "$window" --clearmodifiers Tab Tab Tab space  # focus on Convert, press it
save=$(x_window 'Save As')
xdotool windowactivate --sync "$save" 2>/dev/null || true
xdotool type --delay 10 "$work/out.pcb"
xdotool key Return
box=$(x_window "$title")
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
x_window_gone "$title"
[ -n "$(x_window "${caption//./\\.}")" ] || fail "the window went away after the failure"

# Close as the title bar's Close button does: WM_DELETE_WINDOW via the manager.
close_and_expect_zero() {
    wmctrl -i -c "$window"
    for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program_pid" 2>/dev/null && fail "the program did not end when its window was closed"
    local status=0
    wait "$program_pid" || status=$?
    [ "$status" = 0 ] || fail "exit code $status, expected 0"
}
close_and_expect_zero

# The outer geometry of a window: x y width height, its frame included.
outer_geometry() {
    local info extents fl fr ft fb
    info=$(xwininfo -id "$1")
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    [[ $extents =~ ^[0-9\ ]+$ ]] || extents="0 0 0 0"
    read -r fl fr ft fb <<<"$extents"
    echo "$(($(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") - fl))" \
        "$(($(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info") - ft))" \
        "$(($(sed -n 's/^ *Width: *//p' <<<"$info") + fl + fr))" \
        "$(($(sed -n 's/^ *Height: *//p' <<<"$info") + ft + fb))"
}

# Started on a listing, the window converts it without the open dialog.
cp "$listing" "$work/listing.txt"
(cd "$work" && exec "$program" listing.txt) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(x_window "${caption//./\\.}")
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --window "$window" --clearmodifiers Tab Tab Tab space
save=$(x_window 'Save As')
sleep 0.5  # let the frame settle
# The save dialog: centred across the work area, a third of the free height above.
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | cut -d' ' -f1-4)
read -r x y w h < <(outer_geometry "$save")
left=$((x - area_x)) right=$((area_x + area_w - x - w))
above=$((y - area_y)) below=$((area_y + area_h - y - h))
placed="save dialog at $x,$y ${w}x$h in the work area $area_x,$area_y ${area_w}x$area_h"
((left - right <= 2 && right - left <= 2)) || fail "not centred: $placed"
((above > 0 && 2 * above - below <= 4 && below - 2 * above <= 4)) || fail "not a third above: $placed"
xdotool windowactivate --sync "$save" 2>/dev/null || true
xdotool type --delay 10 "$work/board.pcb"
xdotool key Return
box=$(x_window "$title")
sleep 0.5
read -r bx by bw bh < <(outer_geometry "$box")
import -window root -crop "${bw}x$bh+$bx+$by" +repage "${screenshot%.png}-box.png"
# One line of text and the OK button; the box is wider than its caption needs.
box_height=$(sed -n 's/^ *Height: *//p' <<<"$(xwininfo -id "$box")")
box_width=$(sed -n 's/^ *Width: *//p' <<<"$(xwininfo -id "$box")")
((box_height < 100)) || fail "the information box is $box_height high: more than one line of text"
((box_width >= 150)) || fail "the information box is $box_width wide: too narrow for its text"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
x_window_gone "$title"
cmp "$converted" "$work/board.pcb" || fail "the listing given to the program converted differently"
close_and_expect_zero

# Under a file size limit the conversion fails in the error box and the window
# stays: the file keeps the whole blocks below the limit, as padloom-convert
# leaves it.
(cd "$work" && exec prlimit --fsize=1000 "$program" listing.txt) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
window=$(x_window "${caption//./\\.}")
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool key --window "$window" --clearmodifiers Tab Tab Tab space
save=$(x_window 'Save As')
xdotool windowactivate --sync "$save" 2>/dev/null || true
xdotool type --delay 10 "$work/limited.pcb"
xdotool key Return
box=$(x_window "$title")
kill -0 "$program_pid" 2>/dev/null || fail "the window ended under a file size limit"
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
x_window_gone "$title"
[ -n "$(x_window "${caption//./\\.}")" ] || fail "the window went away after the size limit"
limited=$(stat -c %s "$work/limited.pcb")
[ "$limited" = 896 ] || fail "under a 1,000-byte limit $limited bytes were written, expected 896"
cmp -n 896 "$converted" "$work/limited.pcb" || fail "the 896 bytes are not the conversion's"
close_and_expect_zero
echo "real window: 448x183 at 200,108, fixed size, error box answered, closed with exit code 0;" \
    "started on a listing: $placed; information box ${box_width}x$box_height;" \
    "under a 1,000-byte limit: error box, $limited bytes;" \
    "screenshots $screenshot, ${screenshot%.png}-box.png"
