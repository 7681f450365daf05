#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real rufwacht (offscreen, on the test world's private bus) on the
# real lines' drivers against isdnsim on 127.0.0.1: the router's call
# monitor (list line, log, 4711, DDE, the action with $R; a router away at
# start and back; a window that answers meanwhile) and CAPI 2.0 through the
# real libcapi20 (named, unknown and refused callers, the refused one busy
# at the exchange, the called EAZ over DDE, the link dropped and back, a
# router away at start), and the line chosen in Rufwacht.ini and chosen anew
# on Reset CAPI. Runs inside scripts/test-world and scripts/shm-world
# (libcapi20's table in a /dev/shm of its own).
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

listening() { "$B/isdnsim" status "$@" 2>/dev/null | grep -q "listen info"; }
# A monitor on the call monitor line is ready: connected, and listening.
ready_cm() { connected "$1" && dde_up; }

start_monitor() { # home, log prefix, line (empty: Rufwacht.ini decides)
    if [ -n "$3" ]; then
        RUFWACHT_LINE=$3 RUFWACHT_HOME=$1 RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/$2.out" 2>"$W/$2.err" &
    else
        env -u RUFWACHT_LINE RUFWACHT_HOME="$1" RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/$2.out" \
            2>"$W/$2.err" &
    fi
    monitor=$!
    pids+=("$monitor")
}

cm=$(free_port)
rc=$(free_port)
while [ "$rc" = "$cm" ]; do rc=$(free_port); done
"$B/isdnsim" serve --callmonitor "$cm" --remote-capi "$rc" >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5
start_receiver

# --- The router's call monitor: the whole road of a call ---------------------
home=$(monitor_home cm)
start_monitor "$home" cm "callmonitor:127.0.0.1:$cm"
wait_for "ready_cm $cm" 20
advise_number 3 advise
# Nobody at the exchange takes these calls (the monitor only hears the
# router's lines): each ends at once, so each waits for its list line before
# the next comes, as calls at a router do.
check_eq "named caller" no-listener "$("$B/isdnsim" call 0891234 --eaz 5)"
wait_for '[ "$(lines "$W/cm.out")" -ge 1 ]' 5
# The line only observes: the refused caller goes on ringing.
check_eq "refused caller" no-listener "$("$B/isdnsim" call 0301111 --eaz 3)"
wait_for '[ "$(lines "$W/cm.out")" -ge 2 ]' 5
check_eq "unknown caller" no-listener "$("$B/isdnsim" call 040999)"
wait_for '[ "$(lines "$W/cm.out")" -ge 3 ]' 5
check_eq "DDE request of the last call" 040999-\>5 "$("$B/rufdde" request Rufwacht Rufnummer RufNrName)"
mapfile -t zeilen <"$W/cm.out"
[ ${#zeilen[@]} -ge 3 ] || zeilen+=("" "" "")
check_eq "line 1" "$(printf '%-24s %-24s ' '0891234->5 @1' Meier)" "${zeilen[0]:0:50}"
check_eq "line 2" "$(printf '%-24s %-24s ' '0301111->3 @1 X' Vertreter)" "${zeilen[1]:0:50}"
check_eq "line 3" "$(printf '%-24s %-24s ' '040999->5 @1' '<Anrufer unbekannt>')" "${zeilen[2]:0:50}"
for i in 0 1 2; do check_grep "log line $i" "${zeilen[$i]}" "$home/Rufwacht.tel"; done
check_known_and_unknown 3 cm "call monitor"
end_monitor

# --- A router that is away at start, and comes back -------------------------
weg=$(free_port)
home=$(monitor_home weg)
start_monitor "$home" weg "callmonitor:127.0.0.1:$weg"
# Past the program's check for a driver: the monitor runs on, silently,
# and its window answers.
sleep 5.5
kill -0 "$monitor" 2>/dev/null || fail "the monitor ended without its router"
timeout 5 "$B/rufdde" request Rufwacht Rufnummer RufNr >/dev/null ||
    fail "the monitor did not answer over DDE while its router was away"
check_eq "messages without the router" "" "$(grep -v 'does not support raise' "$W/weg.err")"
"$B/isdnsim" serve --socket "$W/zwei.sock" --callmonitor "$weg" >"$W/zwei.log" 2>&1 &
zwei=$!
pids+=("$zwei")
wait_for "connected $weg" 40
check_eq "first call after the router came back" no-listener \
    "$("$B/isdnsim" call 0891234 --socket "$W/zwei.sock")"
wait_for '[ "$(lines "$W/weg.out")" -ge 1 ]' 5
check_grep "call after the router came back" "0891234->5 @1" "$W/weg.out"
end_monitor
kill "$zwei"

# --- CAPI 2.0 through libcapi20 ---------------------------------------------
home=$(monitor_home capi)
start_monitor "$home" capi "capi20:127.0.0.1:$rc"
wait_for listening 20
wait_for dde_up 10
advise_number 3 advise-capi
check_eq "named caller on CAPI 2.0" unanswered "$("$B/isdnsim" call 0891234 --eaz 5 --ring 1)"
check_eq "refused caller on CAPI 2.0" busy "$("$B/isdnsim" call 0301111 --eaz 3 --ring 1)"
check_eq "unknown caller on CAPI 2.0" unanswered "$("$B/isdnsim" call 040999 --si 7 --eaz 4 --ring 1)"
wait_for '[ "$(lines "$W/capi.out")" -ge 3 ]' 5
mapfile -t zeilen <"$W/capi.out"
[ ${#zeilen[@]} -ge 3 ] || zeilen+=("" "" "")
check_eq "CAPI 2.0 line 1" "$(printf '%-24s %-24s ' '0891234->5 @1' Meier)" "${zeilen[0]:0:50}"
check_eq "CAPI 2.0 line 2" "$(printf '%-24s %-24s ' '0301111->3 @1 X' Vertreter)" "${zeilen[1]:0:50}"
check_eq "CAPI 2.0 line 3" "$(printf '%-24s %-24s ' '040999->4 @7' '<Anrufer unbekannt>')" \
    "${zeilen[2]:0:50}"
wait_end "$advise" 20
check_grep "DDE EAZ on CAPI 2.0" "040999->4" "$W/advise-capi.txt"
check_grep "DDE EAZ of the named caller on CAPI 2.0" "0891234->5" "$W/advise-capi.txt"
# The link dropped: registered and listening again, the next call shown.
"$B/isdnsim" fault drop-tcp >/dev/null
sleep 0.3
wait_for listening 15
check_eq "call after the drop" unanswered "$("$B/isdnsim" call 0891234 --eaz 5 --ring 1)"
wait_for '[ "$(lines "$W/capi.out")" -ge 4 ]' 5
check_eq "CAPI 2.0 line after the drop" "$(printf '%-24s ' '0891234->5 @1')" \
    "$(sed -n 4p "$W/capi.out" | cut -c1-25)"
end_monitor
"$B/isdnsim" status | grep -q "^appl" && fail "the CAPI 2.0 registration was not released"

# --- A remote CAPI that is away at start, and comes back --------------------
weg=$(free_port)
home=$(monitor_home capiweg)
start_monitor "$home" capiweg "capi20:127.0.0.1:$weg"
sleep 5.5
kill -0 "$monitor" 2>/dev/null || fail "the monitor ended without its remote CAPI"
check_eq "messages without the remote CAPI" "" "$(grep -v 'does not support raise' "$W/capiweg.err")"
"$B/isdnsim" serve --socket "$W/drei.sock" --remote-capi "$weg" >"$W/drei.log" 2>&1 &
drei=$!
pids+=("$drei")
wait_for 'listening --socket "$W/drei.sock"' 40
check_eq "first call after the remote CAPI came back" unanswered \
    "$("$B/isdnsim" call 0891234 --socket "$W/drei.sock" --eaz 5 --ring 1)"
wait_for '[ "$(lines "$W/capiweg.out")" -ge 1 ]' 5
check_grep "call after the remote CAPI came back" "0891234->5 @1" "$W/capiweg.out"
end_monitor
kill "$drei"

# --- The line from Rufwacht.ini, chosen anew on Reset CAPI ------------------
home=$(monitor_home ini)
printf '[Leitung]\nTreiber=callmonitor\nHost=127.0.0.1\nPort=%s\n' "$cm" >"$home/Rufwacht.ini"
start_monitor "$home" ini ""
wait_for "ready_cm $cm" 20
check_eq "call on the file's line" no-listener "$("$B/isdnsim" call 0891234)"
wait_for '[ "$(lines "$W/ini.out")" -ge 1 ]' 5
printf '[Leitung]\nTreiber=capi20\nHost=127.0.0.1\nPort=%s\n' "$rc" >"$home/Rufwacht.ini"
listening && fail "a CAPI 2.0 registration before Reset CAPI"
post org.rufwacht.Monitor 150
wait_for listening 15
check_eq "refused caller after Reset CAPI" busy "$("$B/isdnsim" call 0301111 --ring 1)"
wait_for '[ "$(lines "$W/ini.out")" -ge 2 ]' 5
check_grep "message of Reset CAPI" "Die ISDN-CAPI Schnittstelle wurde neu initialisiert." "$W/ini.err"
end_monitor

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
