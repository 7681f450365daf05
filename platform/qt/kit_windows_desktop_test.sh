#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The kit's windows under a real window manager, with the real monitor on the
# simulated line: every dialog and message window is owned by the window it
# belongs to from its first mapping (WM_TRANSIENT_FOR, modal) and lies above
# it, also when the main window is topmost or becomes topmost while a dialog
# is open, and a message without owner (the driver's after F6 with the
# exchange gone) lies over the main window; a click on a window that waits
# for a message never covers that message; the main window keeps its size
# and refuses full screen, dialogs cannot be resized or maximised, and a
# minimised dialog comes back at once. Under the window manager named as
# the argument, else openbox and metacity where installed. Runs inside
# scripts/test-world; skipped (77) without Xvfb, the window manager or
# xdotool.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "${RUFWACHT_SOURCE_DIR:?}/scripts/desktop-lib.sh"

command -v xdotool >/dev/null || {
    echo "no xdotool: skipped"
    exit 77
}

"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5
listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }

# A data directory whose main window is topmost ($2 = 1) or not.
new_home() {
    local home=$W/$1/
    mkdir -p "$home"
    printf '# 0 0 -1 1 1 1023 %d\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n$3 40 40 0 0\r\n' "$2" \
        >"$home/Rufwacht.dat"
    printf '$4 0\r\n$5 0\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n0301111|Vertreter|0|1\r\n' \
        >>"$home/Rufwacht.dat"
    echo "$home"
}

start_monitor() { # home, log prefix
    # Real message windows: the desktop is to show them.
    env -u RUFWACHT_MSGBOX RUFWACHT_HOME=$1 RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/$2.out" 2>"$W/$2.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for 'main=$(find_client Rufwacht)' 10 || { fail "$2: no main window"; return 1; }
}
stop_monitor() {
    kill -TERM "$monitor" 2>/dev/null
    wait "$monitor" 2>/dev/null
}

# The key to the window that has the focus, after making win the active one.
key_to() { # window, key
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    xdotool key --clearmodifiers "$2"
}

# An owned window: its title's window appears, transient for and stacked
# above its owner, modal, without minimise or maximise. Sets dlg.
check_owned() { # what, title, owner
    dlg= title=$2 owner=$3
    wait_for 'dlg=$(find_client "$title")' 10 || { fail "$1: [$2] does not appear"; return 1; }
    [ "$(transient_for "$dlg")" = "$owner" ] ||
        fail "$1: transient for [$(transient_for "$dlg")], not for its owner $owner"
    has_net_wm_state "$dlg" MODAL || fail "$1: not modal"
    wait_for 'stacked_above "$dlg" "$owner"' 5 || fail "$1: below its owner [$dlg over $owner: $(stacking_ids | tr "\n" " ")]"
    wait_for 'stacked_above "$dlg" "$main"' 5 || fail "$1: below the main window"
    allowed_actions "$dlg" | grep -qE '^(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)$' &&
        fail "$1: can be resized or maximised"
    return 0
}

gone() { ! find_client "$1" >/dev/null; }

# over_window A B: the centre of window A lies inside window B.
over_window() {
    local ax ay aw ah bx by bw bh
    read -r ax ay aw ah < <(geometry "$1")
    read -r bx by bw bh < <(geometry "$2")
    local cx=$((ax + aw / 2)) cy=$((ay + ah / 2))
    [ "$cx" -ge "$bx" ] && [ "$cx" -lt $((bx + bw)) ] && [ "$cy" -ge "$by" ] && [ "$cy" -lt $((by + bh)) ]
}
geometry() {
    xwininfo -id "$1" | sed -n 's/^ *\(Absolute upper-left X\|Absolute upper-left Y\|Width\|Height\): *//p' |
        paste -sd ' '
}

# Clicks into a window at x, y of its own.
click_in() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3  # the window manager's restacking after the click
}

run_desktop() { # window manager
    local wm=$1 home
    start_desktop "$wm" || return $?
    home=$(new_home "$wm" 1)
    start_monitor "$home" "$wm" || return 1
    wait_for listening 10 || fail "$wm: not listening"
    wait_for 'has_net_wm_state "$main" ABOVE' 5 || fail "$wm: the main window is not topmost"
    allowed_actions "$main" | grep -qE '^(RESIZE|MAXIMIZE_HORZ|MAXIMIZE_VERT)$' &&
        fail "$wm: the main window can be resized or maximised"
    # Full screen, asked through the window manager, is refused: the
    # window keeps its size. The pager state asked after it shows that the
    # window manager has taken the request in.
    local size
    size=$(xwininfo -id "$main" | sed -n 's/^ *\(Width\|Height\): //p' | paste -sd x)
    wmctrl -i -r "$main" -b add,fullscreen
    wmctrl -i -r "$main" -b add,skip_pager
    wait_for 'has_net_wm_state "$main" SKIP_PAGER' 5 || fail "$wm: the window manager takes no pager state"
    wait_for '! has_net_wm_state "$main" FULLSCREEN &&
        [ "$(xwininfo -id "$main" | sed -n "s/^ *\(Width\|Height\): //p" | paste -sd x)" = "$size" ]' 5 ||
        fail "$wm: the main window went full screen: $(net_wm_state "$main" | paste -sd ' ')"
    wmctrl -i -r "$main" -b remove,skip_pager

    # F10: the info dialog.
    key_to "$main" F10
    check_owned "$wm F10" "Über Rufwacht..." "$main" && {
        key_to "$dlg" Escape
        wait_for 'gone "Über Rufwacht..."' 5 || fail "$wm: Escape leaves the info dialog open"
    }

    # F2 on a line of a call.
    "$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null
    wait_for 'grep -q 0891234 "$W/$wm.out"' 5 || fail "$wm: no line for the call"
    click_in "$main" 60 60
    key_to "$main" F2
    check_owned "$wm F2" "Zuordnung Rufnummer zu Name " "$main" && {
        # Minimised through the window manager, it comes back at once.
        xdotool windowminimize "$dlg"
        sleep 0.5
        wait_for '[ "$(wm_state "$dlg")" = Normal ]' 5 || fail "$wm: F2 stays an icon"
        wait_for 'stacked_above "$dlg" "$main"' 5 || fail "$wm: F2 below the main window after minimising"
        # The close button does what Escape does: the dialog closes unchanged.
        wmctrl -i -c "$dlg"
        wait_for 'gone "Zuordnung Rufnummer zu Name "' 5 || fail "$wm: the close button leaves F2 open"
    }

    # F3, and the question over it when an entry is deleted.
    key_to "$main" F3
    if check_owned "$wm F3" "Zuordnungen Rufnummer zu Name" "$main"; then
        local f3=$dlg
        key_to "$f3" alt+l
        if check_owned "$wm question over F3" "Sicherheitsabfrage" "$f3"; then
            local box=$dlg
            # A click on the dialog that waits, or on the main window, never
            # covers the message.
            click_in "$f3" 4 4
            stacked_above "$box" "$f3" || fail "$wm: a click on F3 covers its question"
            click_in "$main" 20 5
            stacked_above "$box" "$f3" || fail "$wm: a click on the main window covers the question"
            stacked_above "$f3" "$main" || fail "$wm: a click on the main window covers F3"
            key_to "$box" Escape
            wait_for 'gone Sicherheitsabfrage' 5 || fail "$wm: Escape leaves the question open"
        fi
        key_to "$f3" Return
        wait_for 'gone "Zuordnungen Rufnummer zu Name"' 5 || fail "$wm: F3 does not close"
    fi
    stop_monitor

    # Not topmost at the start; 305 posted while F10 is open keeps F10 above.
    home=$(new_home "$wm-305" 0)
    start_monitor "$home" "$wm-305" || return 1
    has_net_wm_state "$main" ABOVE && fail "$wm: topmost though switched off"
    key_to "$main" F10
    if check_owned "$wm F10 before 305" "Über Rufwacht..." "$main"; then
        dbus-send --session --type=method_call --dest=org.rufwacht.Monitor / \
            org.rufwacht.Window.PostMessage uint32:273 uint32:305 array:byte: ||
            fail "posting 305"
        wait_for 'has_net_wm_state "$main" ABOVE' 5 || fail "$wm: 305 does not make it topmost"
        # The window manager restacks after it set the state.
        wait_for 'stacked_above "$dlg" "$main"' 5 || fail "$wm: after 305 the main window covers F10"
        [ "$(wm_state "$dlg")" = Normal ] || fail "$wm: F10 is [$(wm_state "$dlg")] after 305"
        key_to "$dlg" Escape
    fi
    stop_monitor

    # The exchange gone, F6: the driver's message has no owner of its own,
    # yet lies over the topmost main window, above it.
    home=$(new_home "$wm-f6" 1)
    local sock=$W/$wm-f6.sock
    ISDNSIM_SOCKET=$sock "$B/isdnsim" serve >"$W/$wm-f6-isdnsim.log" 2>&1 &
    local sim=$!
    pids+=("$sim")
    wait_for 'ISDNSIM_SOCKET=$sock "$B/isdnsim" status >/dev/null 2>&1' 5
    ISDNSIM_SOCKET=$sock start_monitor "$home" "$wm-f6" || return 1
    wait_for 'ISDNSIM_SOCKET=$sock "$B/isdnsim" status 2>/dev/null | grep -q "listen info"' 10 ||
        fail "$wm F6: not listening"
    kill "$sim"
    wait "$sim" 2>/dev/null
    key_to "$main" F6
    if check_owned "$wm F6 without exchange" "Fataler Fehler" "$main"; then
        over_window "$dlg" "$main" || fail "$wm F6: the message is not placed over the main window"
        key_to "$dlg" Return
    fi
    stop_monitor

    # No driver: the message above the topmost main window.
    home=$(new_home "$wm-ohne" 1)
    ISDNSIM_SOCKET=$W/no-such-exchange.sock start_monitor "$home" "$wm-ohne" || return 1
    if check_owned "$wm no driver" "Fataler Fehler" "$main"; then
        key_to "$dlg" Return
    fi
    stop_monitor
    stop_desktop
    return 0
}

if [ -n "${1:-}" ]; then
    run_desktop "$1" || exit $?
else
    run_desktop openbox || exit $?
    if command -v metacity >/dev/null; then
        run_desktop metacity || fail "metacity does not start"
    else
        echo "no metacity: openbox only"
    fi
fi

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
