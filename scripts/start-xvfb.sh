# Sourced: starts an Xvfb on a free display, exports DISPLAY and sets xvfb_pid;
# returns non-zero when no server of its own came up.
# Xvfb picks the display itself (-displayfd) and tells it once it accepts
# connections: a guessed number could belong to another server, whose tests
# would then run on it, or to a stale lock that stops ours.
# A bare Xvfb has none of the window-manager atoms a toolkit looks up with
# only_if_exists; create them so windows can be put on screen.
start_xvfb() {
    local ready display=""
    ready=$(mktemp)
    Xvfb -displayfd 3 -noreset -screen 0 1920x1200x24 3>"$ready" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Generous: a loaded machine can take a while to start a server.
    for _ in $(seq 600); do
        read -r display <"$ready" && [ -n "$display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$ready"

    if [ -z "$display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null || ! xdpyinfo -display ":$display" >/dev/null 2>&1; then
        echo "start_xvfb: Xvfb did not start" >&2
        kill "$xvfb_pid" 2>/dev/null
        return 1
    fi

    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE_NORMAL \
                _NET_WM_WINDOW_TYPE_COMBO _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS \
                _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE_FULLSCREEN; do
        if ! xprop -display ":$display" -root -f "$atom" 32a -set "$atom" "$atom"; then
            echo "start_xvfb: cannot set $atom on :$display" >&2
            kill "$xvfb_pid" 2>/dev/null
            return 1
        fi
    done
    export DISPLAY=:$display
}
