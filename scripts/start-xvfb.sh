# Sourced: starts an Xvfb on a free display, exports DISPLAY and sets xvfb_pid.
# A bare Xvfb has none of the window-manager atoms a toolkit looks up with
# only_if_exists; create them so windows can be put on screen.
start_xvfb() {
    local display=:$(( 90 + RANDOM % 400 ))
    Xvfb "$display" -noreset -screen 0 1920x1200x24 >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        xdpyinfo -display "$display" >/dev/null 2>&1 && break
        sleep 0.1
    done
    for atom in WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW _NET_WM_PING WM_CHANGE_STATE WM_STATE \
                _NET_WM_WINDOW_TYPE _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_WINDOW_TYPE_NORMAL \
                _NET_WM_WINDOW_TYPE_COMBO _NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS \
                _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE_FULLSCREEN; do
        xprop -display "$display" -root -f "$atom" 32a -set "$atom" "$atom"
    done
    export DISPLAY=$display
}
