# Sourced by the tests that look at real windows: an X server and a window
# manager of the test's own, and waits for windows by their caption. The
# caller defines work (a folder of its own), pids (an array of the processes
# its cleanup ends, last first) and fail MESSAGE (ends the test).

# Xvfb on a display it picks itself and tells through a pipe; exports DISPLAY.
start_x_server() {
    local number
    mkfifo "$work/displayfd"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/displayfd" \
        2>"$work/xvfb.log" &
    pids+=($!)
    read -r -t 20 number <"$work/displayfd" || fail "Xvfb did not start"
    export DISPLAY=":$number"
}

# fluxbox with a home of its own, so no user settings play a part, and no
# wallpaper, so no message of its own comes up and takes the keyboard. A
# fresh home makes fluxbox write its settings first, which takes a while on a
# busy machine: the wait is long, and ends as soon as it can.
start_window_manager() {
    mkdir -p "$work/.fluxbox"
    echo 'background: none' >"$work/.fluxbox/overlay"
    HOME="$work" fluxbox >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 600); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
    wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start: $(cat "$work/wm.log")"
}

# x_window CAPTION: the id of a visible window whose whole name matches the
# pattern CAPTION (a dot in it stands for any character), waiting 30 s at most.
x_window() {
    local id=""
    for _ in $(seq 300); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || fail "no visible window captioned '$1'"
    echo "$id"
}

# x_window_gone CAPTION: waits 30 s at most until no such window is visible.
x_window_gone() {
    for _ in $(seq 300); do
        xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window captioned '$1' is still there"
}
