#!/usr/bin/env bash
# Starts padloom.exe under Wine on its own X server with a window manager and a
# Wine prefix of its own, looks at its windows through windowprobe.exe (another
# process of the same Wine session), drives it with the keyboard as a user
# would: a conversion through the real save dialog and the information box, a
# cancelled save dialog, a failure in the error box, and closes it with Alt+F4,
# expecting exit code 0. Takes a screenshot of the window.
# Usage: realwindow_test.sh PADLOOM.EXE WINDOWPROBE.EXE EXAMPLES SCREENSHOT.png
set -euo pipefail
. "$(dirname "$0")/freshprefix.sh"
. "$(dirname "$0")/../../support/x11session.sh"
program=$1
probe_exe=$2
examples=$3
screenshot=$4
caption='Padloom V1.0'
title=Padloom  # the application title of a program file named PADLOOM.EXE

[ -f "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
work=$(mktemp -d)
pids=()
cleanup() {
    [ -d "$work/prefix" ] && wineserver -k 2>/dev/null || true
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "${pids[i]}" 2>/dev/null || break; sleep 0.1; done
        kill -9 "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    [ -s "$work/program.log" ] && { echo "program log:" >&2; cat "$work/program.log" >&2; }
    exit 1
}

start_x_server

fresh_wine_prefix "$work/prefix" || fail "no Wine prefix"

start_window_manager

probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
# "key=value" of the probe's output on the window named $1.
expect_line() {  # name line
    grep -qxF -- "$2" <<<"$(probe window "$1")" || fail "$1: no line '$2' in:
$(probe window "$1")"
}
absent() {  # name: true when no such window is there
    local out
    out=$(probe window "$1") || true
    grep -q '^missing=' <<<"$out"
}
winpath() { echo "Z:${1//\//\\}"; }
keys() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }

# Started by a name in capitals, to see the title rule on the real file name.
cp "$program" "$work/PADLOOM.EXE"
(cd "$work" && exec wine PADLOOM.EXE) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
probe wait "$caption" >/dev/null || fail "no window captioned '$caption'"

# The layout is drawn for a text height of 13 and scaled by the height the
# window's font gets (which font Wine gives for "MS Sans Serif" depends on the
# fonts the machine has); the labels are one text height high, so every place
# and size below is the layout's figure scaled by the labels' height, as the
# window does: value * height / 13, rounded half up. At the design height they
# are the figures themselves: client 448x183, Edit1 at 40,40.
state=$(probe window "$caption") || true
label_height() {  # probe output -> height of the label "Eagle Pcb Txt File "
    sed -n 's/^child=Static@[0-9,]* size=[0-9]*x\([0-9]*\) .*text="Eagle Pcb Txt File "$/\1/p' <<<"$1"
}
text_height=$(label_height "$state")
[ -n "$text_height" ] && [ "$text_height" -ge 8 ] && [ "$text_height" -le 20 ] ||
    fail "text height ${text_height:-none} at 96 pixels per inch: $state"
scaled() { echo $((($1 * text_height + 6) / 13)); }
at() { echo "$(scaled "$1"),$(scaled "$2")"; }
client_width=$(scaled 448)
client_height=$(scaled 183)

# Start state, as the system sees it.
for line in class=TForm1 "caption=$caption" outer=200,108 "client=${client_width}x$client_height" \
    'sysmenu=1 minimizebox=0 maximizebox=0 sizable=0 dlgmodalframe=1' icon=0 \
    owner=TApplication "ownercaption=$title" enabled=1 "focus=Edit@$(at 40 40)"; do
    expect_line "$caption" "$line"
done
# The labels are as wide as their texts in the font Wine gives.
grep -Eq "^child=Static@$(at 40 16) size=[0-9]+x$text_height .* text=\"Eagle Pcb Txt File \"\$" \
    <<<"$state" || fail "Label1: $state"
grep -Eq "^child=Static@$(at 40 88) size=[0-9]+x$text_height .* text=\"Protel pcb file to be saved\"\$" \
    <<<"$state" || fail "Label2: $state"
edit_size="$(scaled 273)x$(scaled 21)"
button_size="$(scaled 73)x$(scaled 25)"
grep -Eq "^child=Edit@$(at 40 40) size=$edit_size .* text=\"\"\$" <<<"$state" || fail "Edit1: $state"
grep -Eq "^child=Edit@$(at 40 112) size=$edit_size .* text=\"\"\$" <<<"$state" || fail "Edit2: $state"
grep -Eq "^child=Button@$(at 352 40) size=$button_size .* text=\"Open\"\$" <<<"$state" ||
    fail "openbtn: $state"
grep -Eq "^child=Button@$(at 352 112) size=$button_size .* text=\"Convert\"\$" <<<"$state" ||
    fail "convertbtn: $state"
# The task-bar entry is the application window's, bearing the title (its
# icon is checked in win32_window_test): the main window stays off the bar.
expect_line "TApplication|$title" "caption=$title"
entry=$(x_window "$title")
xprop -id "$entry" _NET_WM_STATE | grep -q SKIP_TASKBAR && fail "no task-bar entry '$title'"
xprop -id "$entry" _NET_WM_ICON | grep -q '(32 x 32)' || fail "the task-bar entry has no 32x32 icon"
xprop -id "$(x_window "${caption//./\\.}")" _NET_WM_STATE | grep -q SKIP_TASKBAR ||
    fail "the main window has a task-bar entry of its own"

# The screenshot: the window with its frame, brought to the front.
window=$(x_window "${caption//./\\.}")
xdotool windowactivate --sync "$window" 2>/dev/null || true
sleep 0.5
extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r left right top bottom <<<"$extents"
info=$(xwininfo -id "$window")
value() { sed -n "s/^ *$1: *//p" <<<"$info"; }
import -window root -crop "$((client_width + left + right))x$((client_height + top + bottom))+$(($(value 'Absolute upper-left X') - left))+$(($(value 'Absolute upper-left Y') - top))" \
    +repage "$screenshot"
[ -s "$screenshot" ] || fail "no screenshot"
# The background, between the controls, is the system's button face.
face=$(sed -n 's/^buttonface=//p' <<<"$state")
pixel=$(convert "$screenshot" -format "%[hex:p{$((left + 10)),$((top + $(scaled 150)))}]" info:)
[ "${pixel,,}" = "${face,,}" ] || fail "background $pixel, button face $face"

# Tab order Edit1, Edit2, openbtn, convertbtn and round; the arrows on a button.
keys Tab && expect_line "$caption" "focus=Edit@$(at 40 112)"
keys Tab && expect_line "$caption" "focus=Button@$(at 352 40)"
keys Tab && expect_line "$caption" "focus=Button@$(at 352 112)"
keys Tab && expect_line "$caption" "focus=Edit@$(at 40 40)"
keys shift+Tab && expect_line "$caption" "focus=Button@$(at 352 112)"
keys Left && expect_line "$caption" "focus=Button@$(at 352 40)"
keys Up && expect_line "$caption" "focus=Edit@$(at 40 112)"
keys shift+Tab && expect_line "$caption" "focus=Edit@$(at 40 40)"

# Enter and Escape in a text box press nothing.
keys Return Escape
sleep 0.5
absent 'Save As' || fail "Enter in a text box opened a dialog"

# A conversion: Convert pressed with Enter, the destination typed into the
# real save dialog, the information box answered.
# The source chosen in the real open dialog, which is placed centred across
# the screen with a third of the free height above it.
source=$(winpath "$examples/sample-board.txt")
destination=$(winpath "$work/out.pcb")
keys Tab Tab space
probe wait '#32770|Open' >/dev/null || fail "no open dialog"
dialog=$(probe window '#32770|Open') || true
read -r dw dh < <(sed -n 's/^outersize=\([0-9]*\)x\([0-9]*\)$/\1 \2/p' <<<"$dialog")
grep -qx "outer=$(((1024 - dw) / 2)),$(((768 - dh) / 3))" <<<"$dialog" ||
    fail "open dialog misplaced: $dialog"
grep -qx 'owner=TForm1' <<<"$dialog" || fail "the open dialog is not the window's: $dialog"
xdotool windowactivate --sync "$(x_window 'Open')" 2>/dev/null || true
xdotool type --delay 20 "$source"
keys Return
probe gone '#32770|Open' >/dev/null || fail "the open dialog stayed"
grep -F "text=\"$source\"" <<<"$(probe window "$caption")" | grep -q "^child=Edit@$(at 40 40) " ||
    fail "Edit1 does not hold the chosen source"
expect_line "$caption" "focus=Button@$(at 352 40)"
keys Right Return
probe wait 'Save As' >/dev/null || fail "no save dialog"
xdotool windowactivate --sync "$(x_window 'Save As')" 2>/dev/null || true
xdotool type --delay 20 "$destination"
keys Return
probe wait "TMessageForm|$title" >/dev/null || fail "no information box"
box=$(probe window "TMessageForm|$title") || true
grep -q '^child=Static@.* text="File has been converted\."$' <<<"$box" || fail "box text: $box"
grep -q '^child=Button@.* text="OK"$' <<<"$box" || fail "box button: $box"
grep -q '^focus=Button@' <<<"$box" || fail "the box's OK has no focus: $box"
grep -qx 'icon=0' <<<"$box" || fail "the box has an icon: $box"
read -r bw bh < <(sed -n 's/^outersize=\([0-9]*\)x\([0-9]*\)$/\1 \2/p' <<<"$box")
grep -qx "outer=$(((1024 - bw) / 2)),$(((768 - bh) / 2))" <<<"$box" || fail "box not centred: $box"
expect_line "$caption" enabled=0
keys Return
probe gone "TMessageForm|$title" >/dev/null || fail "Enter did not close the information box"
cmp "$work/out.pcb" "$examples/sample-board.pcb" || fail "the destination differs from the sample"
expect_line "$caption" enabled=1
expect_line "$caption" "focus=Button@$(at 352 112)"
grep -qF "text=\"$destination\"" <<<"$(probe window "$caption")" || fail "Edit2 lacks the destination"

# A cancelled save dialog converts nothing: no box, the destination untouched.
printf 'kept' >"$work/out.pcb"
keys space
probe wait 'Save As' >/dev/null || fail "no save dialog"
xdotool windowactivate --sync "$(x_window 'Save As')" 2>/dev/null || true
keys Escape
probe gone 'Save As' >/dev/null || fail "Escape did not cancel the save dialog"
sleep 1
absent "TMessageForm|$title" || fail "a box after a cancel"
[ "$(cat "$work/out.pcb")" = kept ] || fail "a cancelled save dialog wrote the destination"

# A failure: a missing source, typed over Edit1's selected text; the save
# dialog opens on the last destination and Enter confirms it.
missing=$(winpath "$work/missing.txt")
keys shift+Tab shift+Tab shift+Tab
expect_line "$caption" "focus=Edit@$(at 40 40)"
expect_line "$caption" "selection=0-${#source}"
xdotool type --delay 20 "$missing"
keys shift+Tab space
probe wait 'Save As' >/dev/null || fail "no save dialog"
xdotool windowactivate --sync "$(x_window 'Save As')" 2>/dev/null || true
keys Return
probe wait "#32770|$title" >/dev/null || fail "no error box"
error=$(probe window "#32770|$title") || true
grep -q '^child=Static@.* text="File not found\."$' <<<"$error" || fail "error box text: $error"
grep -qx 'owner=TForm1' <<<"$error" || fail "the error box is not the window's: $error"
keys Return
probe gone "#32770|$title" >/dev/null || fail "Enter did not close the error box"
state=$(probe window "$caption") || true
grep -qF "text=\"$missing\"" <<<"$state" || fail "Edit1 lost its text: $state"
grep -qF "text=\"$destination\"" <<<"$state" || fail "Edit2 lost its text: $state"
[ "$(cat "$work/out.pcb")" = kept ] || fail "a missing source touched the destination"

# Alt+F4 closes the window and ends the program with exit code 0.
keys alt+F4
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end when its window was closed"
status=0
wait "$program_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status, expected 0"

# At 144 pixels per inch the font is scaled by 144/96 and the layout by the
# text height that font gets, by the same rule.
height_at_96=$text_height
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w
(cd "$work" && exec wine PADLOOM.EXE) >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")
probe wait "$caption" >/dev/null || fail "no window at 144 pixels per inch"
state=$(probe window "$caption") || true
text_height=$(label_height "$state")
[ -n "$text_height" ] && [ "$text_height" -gt "$height_at_96" ] ||
    fail "text height ${text_height:-none} at 144 pixels per inch, $height_at_96 at 96: $state"
for line in outer=200,108 "client=$(scaled 448)x$(scaled 183)"; do
    grep -qx "$line" <<<"$state" || fail "at 144 pixels per inch no line '$line' in: $state"
done
grep -Eq "^child=Edit@$(at 40 112) size=$(scaled 273)x$(scaled 21) " <<<"$state" ||
    fail "Edit2 at 144 pixels per inch: $state"
grep -Eq "^child=Button@$(at 352 40) size=$(scaled 73)x$(scaled 25) " <<<"$state" ||
    fail "openbtn at 144 pixels per inch: $state"
keys alt+F4
status=0
wait "$program_pid" || status=$?
[ "$status" = 0 ] || fail "exit code $status at 144 pixels per inch, expected 0"

echo "real window under Wine: text height $height_at_96, ${client_width}x$client_height at 200,108," \
    "tab order, open dialog, conversion equal to the sample, cancel converts nothing, error box," \
    "exit code 0; at 144 dpi text height $text_height, client $(scaled 448)x$(scaled 183);" \
    "screenshot $screenshot"
