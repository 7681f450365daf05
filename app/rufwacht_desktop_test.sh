#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitor's window states on a private desktop (Xvfb with openbox), read
# the way a task list reads them: the real rufwacht on isdnsim started as an
# icon, hidden in invisible mode, ringing its icon on a call, restored and
# made an icon again by its alerting values, shown by rufzeige and by the
# command 4455, minimised and restored by the window manager. Runs inside
# scripts/test-world; skipped (77) without Xvfb or the window manager
# (the one named as the argument or by RUFWACHT_DESKTOP_WM, else openbox).
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "${RUFWACHT_SOURCE_DIR:?}/scripts/desktop-lib.sh"

start_desktop "${1:-${RUFWACHT_DESKTOP_WM:-openbox}}" || exit $?
"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5 || exit 1
listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }

# new_home NAME ALERTING [POSITIONS]: a data directory whose directory names
# 0891234 "Meier", with the called EAZ shown; ALERTING is the action file's
# header (icon action, invisible, colours, blinking, display ticks, LED),
# POSITIONS the "$3" line (none when empty).
new_home() {
    local home=$W/$1/
    mkdir -p "$home"
    {
        printf '# 0 0 -1 1 0 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n'
        [ -n "${3:-}" ] && printf '%s\r\n' "$3"
        printf '$4 0\r\n$5 0\r\n$6 0\r\n$7 9\r\n0891234|Meier|0|0\r\n'
    } >"$home/Rufwacht.dat"
    printf '# %s\r\n' "$2" >"$home/Rufwacht.Act"
    echo "$home"
}

start_monitor() { # home, log name, arguments
    RUFWACHT_HOME=$1 "$B/rufwacht" "${@:3}" >"$W/$2.out" 2>"$W/$2.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for listening 10
}
stop_monitor() {
    kill -TERM "$monitor"
    wait "$monitor"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "rufwacht ended with $rc"
    wait_for '! listening' 10
}

ring() { "$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null 2>&1 & }

# hidden TITLE: no task list entry and no mapped window with that title.
hidden() {
    find_client "$1" >/dev/null && return 1
    local id
    id=$(find_window "$1") || return 0
    [ "$(wm_state "$id")" = Withdrawn ]
}

# watch_icon ID: samples the window's icon until it has stayed the same for
# two seconds; sets frames (the distinct icons seen) and last_icon.
watch_icon() {
    local i s same=0 seen=" "
    last_icon=
    for ((i = 0; i < 600 && same < 40; i++)); do
        s=$(icon_sum "$1")
        if [ "$s" = "$last_icon" ]; then same=$((same + 1)); else same=0 last_icon=$s; fi
        case $seen in *" $s "*) ;; *) seen="$seen$s " ;; esac
        sleep 0.05
    done
    frames=$(wc -w <<<"$seen")
}

ruf_titel="Anruf von: Meier->5"

# --- Started as an icon: the call rings the icon, the icon place stays -------
home=$(new_home icon "0 0 0 0 24 0" '$3 100 200 7 8')
start_monitor "$home" icon -iconic
wait_for 'find_client Rufwacht >/dev/null' 10
id=$(find_client Rufwacht)
check_eq "state at the start as an icon" Iconic "$(wm_state "$id")"
icon100=$(icon_sum "$id")
ring
wait_for '[ "$(window_title "$id")" = "$ruf_titel" ]' 10
watch_icon "$id"
check_eq "ringing frames seen on the icon" 4 "$frames"
check_eq "icon after the alert" "$icon100" "$last_icon"
check_eq "state after the alert" Iconic "$(wm_state "$id")"
stop_monitor
grep -q '^\$3 100 200 7 8' "$home/Rufwacht.dat" ||
    fail "the icon session changed the positions: $(grep '^\$3' "$home/Rufwacht.dat")"

# --- Invisible mode: hidden at the start, an icon for a call, hidden again ---
# With the stored positions and without any "$3" line; the first is shown
# again by rufzeige, the second by the posted command 4455.
for fall in positionen ohne; do
    lage='$3 -1 -1 7 8'
    [ $fall = ohne ] && lage=
    home=$(new_home $fall "0 1 0 0 24 0" "$lage")
    start_monitor "$home" $fall -iconic
    sleep 1 # what the window manager may still map would show by now
    hidden Rufwacht || fail "$fall: the invisible monitor is shown at the start"
    ring
    wait_for 'find_client "$ruf_titel" >/dev/null' 10 || { stop_monitor; continue; }
    id=$(find_client "$ruf_titel")
    check_eq "$fall: state during the call" Iconic "$(wm_state "$id")"
    watch_icon "$id"
    check_eq "$fall: ringing frames seen on the icon" 4 "$frames"
    check_eq "$fall: icon after the alert" "$icon100" "$last_icon"
    wait_for 'hidden "$ruf_titel"' 10 || fail "$fall: not hidden again after the alert"

    if [ $fall = positionen ]; then
        "$B/rufzeige" >/dev/null 2>&1 || fail "rufzeige failed"
    else
        dbus-send --session --type=method_call --dest=org.rufwacht.Monitor / \
            org.rufwacht.Window.PostMessage uint32:273 uint32:4455 array:byte: ||
            fail "posting 4455"
    fi
    wait_for '[ "$(wm_state "$id")" = Normal ]' 10 || fail "$fall: not shown again"
    wait_for '[ "$(active_window)" = "$id" ]' 5 || fail "$fall: shown but not active"
    # Back as the monitor itself, topmost as its settings say, and it stays.
    wait_for '[ "$(window_title "$id")" = Rufwacht ]' 5 || fail "$fall: shown with the title [$(window_title "$id")]"
    wait_for 'has_net_wm_state "$id" ABOVE' 5 || fail "$fall: shown without its topmost state"
    sleep 1 # what would withdraw it again has done so by now
    check_eq "$fall: state a second after showing" Normal "$(wm_state "$id")"
    stop_monitor
done

# --- Restored by a call (icon action 1 and 2), the other window active again -
xmessage -name andere -title andere "andere" >/dev/null 2>&1 &
pids+=($!)
wait_for 'find_client andere >/dev/null' 10
andere=$(find_client andere)
for aktion in 1 2; do
    home=$(new_home aktion$aktion "$aktion 0 0 0 24 0" '$3 -1 -1 7 8')
    start_monitor "$home" aktion$aktion -iconic
    wait_for 'find_client Rufwacht >/dev/null' 10
    id=$(find_client Rufwacht)
    wait_for '[ "$(wm_state "$id")" = Iconic ]' 5
    wmctrl -i -a "$andere"
    wait_for '[ "$(active_window)" = "$andere" ]' 5
    ring
    wait_for '[ "$(wm_state "$id")" = Normal ]' 10 || fail "icon action $aktion: not restored"
    wait_for '[ "$(active_window)" = "$id" ]' 5 || fail "icon action $aktion: restored but not active"
    if [ $aktion = 2 ]; then
        wait_for '[ "$(wm_state "$id")" = Iconic ]' 10 || fail "icon action 2: no icon again"
        check_eq "icon action 2: title of the icon" "$ruf_titel" "$(window_title "$id")"
        wait_for '[ "$(active_window)" = "$andere" ]' 5 ||
            fail "icon action 2: the other window is not active again"

        # The window manager restores and minimises; the monitor follows.
        wmctrl -i -a "$id"
        wait_for '[ "$(wm_state "$id")" = Normal ]' 10 || fail "not restored by the window manager"
        wait_for '[ "$(window_title "$id")" = Rufwacht ]' 5 || fail "restored without its own title"
        xdotool windowminimize "$id"
        wait_for '[ "$(wm_state "$id")" = Iconic ]' 10 || fail "not minimised by the window manager"
        watch_icon "$id"
        check_eq "icon after minimising" "$icon100" "$last_icon"
    fi
    stop_monitor
done

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
