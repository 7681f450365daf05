# SPDX-License-Identifier: GPL-3.0-or-later
# A private desktop for the script tests (sourced after test-lib.sh, inside
# scripts/test-world): an Xvfb server with a real window manager (openbox,
# or metacity where asked and installed), and readers of the window states
# the way a desktop's task list and pager see them, through the EWMH and
# ICCCM properties (_NET_CLIENT_LIST, _NET_CLIENT_LIST_STACKING, WM_STATE,
# _NET_WM_STATE, WM_TRANSIENT_FOR, _NET_WM_ICON, the title).
#
#   start_desktop [openbox|xfwm4|metacity]   exports DISPLAY and QT_QPA_PLATFORM=xcb;
#                                      returns 77 (skip) without Xvfb or the
#                                      window manager, 1 when it does not start
#
# Window ids are printed as 0x... in the form xprop and xwininfo take.
desktop_pids=()
# The test's children first, then the desktop they ran on.
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    stop_desktop
    wait 2>/dev/null
}

stop_desktop() {
    local p
    for p in "${desktop_pids[@]}"; do kill "$p" 2>/dev/null; done
    desktop_pids=()
}

start_desktop() {
    local wm=${1:-openbox} w=${RUFWACHT_TEST_WORLD:-$PWD}
    command -v Xvfb >/dev/null && command -v xprop >/dev/null &&
        command -v "$wm" >/dev/null || {
        echo "no Xvfb, xprop or $wm: skipped"
        return 77
    }
    rm -f "$w/display"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset \
        5>"$w/display" >/dev/null 2>&1 &
    desktop_pids+=($!)
    wait_for '[ -s "$w/display" ]' 10 || return 1
    export DISPLAY=:$(cat "$w/display")
    export QT_QPA_PLATFORM=xcb
    case $wm in
    openbox) openbox --sm-disable >"$w/wm.log" 2>&1 & ;;
    # Without the compositor and the accessibility bus: neither is tested.
    xfwm4) NO_AT_BRIDGE=1 xfwm4 --compositor=off --sm-client-disable >"$w/wm.log" 2>&1 & ;;
    *) "$wm" >"$w/wm.log" 2>&1 & ;;
    esac
    desktop_pids+=($!)
    wait_for 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' 10 || return 1
}

# The ids in one of the root window's window lists, one a line.
root_list() {
    xprop -root "$1" 2>/dev/null | sed -n 's/^[^#]*# //p' | tr -d ' ' | tr ',' '\n' |
        sed -n 's/^0x0*\([0-9a-f]\)/0x\1/p'
}
client_ids() { root_list _NET_CLIENT_LIST; }
stacking_ids() { root_list _NET_CLIENT_LIST_STACKING; } # bottom first

# The title of a window (_NET_WM_NAME, else WM_NAME), as UTF-8.
window_title() {
    local t
    t=$(xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    [ -n "$t" ] || t=$(xprop -id "$1" WM_NAME 2>/dev/null | sed -n 's/^WM_NAME([^)]*) = "\(.*\)"$/\1/p')
    printf '%s\n' "$t"
}

# find_client TITLE: the managed window (in _NET_CLIENT_LIST) with that title.
find_client() {
    local id
    for id in $(client_ids); do
        [ "$(window_title "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}

# find_window TITLE: any top-level client window with that title, also an
# unmapped one that the window manager does not list (a hidden window).
find_window() {
    find_client "$1" && return 0
    local id
    for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        [ "$(window_title "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}

# WM_STATE of a window: Normal, Iconic or Withdrawn (no WM_STATE at all).
wm_state() {
    local s
    s=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p')
    echo "${s:-Withdrawn}"
}

# The atoms of _NET_WM_STATE, one a line (_NET_WM_STATE_HIDDEN, _ABOVE, ...).
net_wm_state() {
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/^_NET_WM_STATE(ATOM) = //p' |
        tr -d ' ' | tr ',' '\n' | sed '/^$/d'
}
has_net_wm_state() { net_wm_state "$1" | grep -qx "_NET_WM_STATE_$2"; }

# WM_TRANSIENT_FOR of a window, or nothing.
transient_for() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' |
        sed 's/^0x0*\([0-9a-f]\)/0x\1/'
}

# A checksum of the window's icon (_NET_WM_ICON), to tell the frames apart.
icon_sum() { xprop -id "$1" -notype _NET_WM_ICON 2>/dev/null | md5sum | cut -c1-12; }

# The active window, as the window manager says.
active_window() {
    xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p' |
        sed 's/^0x0*\([0-9a-f]\)/0x\1/'
}

# stacked_above A B: window A lies above window B in the window manager's
# stacking order.
stacked_above() {
    local order
    order=$(stacking_ids | tr '\n' ' ')
    case " $order" in
    *" $2 "*"$1 "*) return 0 ;;
    esac
    return 1
}

# The actions the window manager offers for a window (_NET_WM_ALLOWED_ACTIONS),
# one a line without the prefix: MOVE, RESIZE, MINIMIZE, MAXIMIZE_HORZ, ...
allowed_actions() {
    xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null |
        sed -n 's/^_NET_WM_ALLOWED_ACTIONS(ATOM) = //p' | tr -d ' ' | tr ',' '\n' |
        sed -n 's/^_NET_WM_ACTION_//p'
}
