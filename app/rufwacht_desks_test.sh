#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Three real rufwacht programs (offscreen) and a real mosquitto on
# 127.0.0.1: monitor A on the simulated line publishes its calls and serves
# the call-monitor lines; monitor B on the mqtt line shows A's call as its
# own list line and publishes nothing of it; monitor C on the callmonitor
# line shows the call A serves. B and C each have a bus of their own, as
# they would on other desks. Runs inside scripts/test-world; skipped
# without mosquitto.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

need_mosquitto

listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }
lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }

# A session bus of a desk's own; its address goes to the file.
own_bus() { # file
    busfile=$1
    dbus-daemon --session --nofork --print-address=3 3>"$busfile" 2>/dev/null &
    pids+=($!)
    wait_for '[ -s "$busfile" ]' 5
}
start_monitor() { # home, log prefix, bus address file (empty: the world's), line
    local bus=${DBUS_SESSION_BUS_ADDRESS:-}
    [ -n "$3" ] && bus=$(head -1 "$3")
    DBUS_SESSION_BUS_ADDRESS=$bus RUFWACHT_LINE=$4 RUFWACHT_HOME=$1 RUFWACHT_ECHO=1 \
        "$B/rufwacht" >"$W/$2.out" 2>"$W/$2.err" &
    pids+=($!)
}

port=$(free_port)
cm=$(free_port)
while [ "$cm" = "$port" ]; do cm=$(free_port); done
mosquitto_conf "$port"
"$broker" -c "$W/mosquitto.conf" >"$W/broker.out" 2>&1 &
pids+=($!)
wait_for "grep -qi ':$(printf %04X "$port") 00000000:0000 0A' /proc/net/tcp" 10
mosquitto_sub -h 127.0.0.1 -p "$port" -t 'rufwacht/#' -v >"$W/sub.txt" 2>&1 &
pids+=($!)

"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5

mqtt="[MQTT]\nServer=127.0.0.1\nPort=$port\nHomeAssistant=0\n"
a=$(desk_home a "$(printf "$mqtt"'Thema=rufwacht/a\n[Anrufmonitor]\nPort=%s\n' "$cm")")
b=$(desk_home b "$(printf "$mqtt"'Thema=rufwacht/b\n')")
c=$(desk_home c "")
start_monitor "$a" a "" sim
monitor_a=$!
wait_for listening 20
wait_for 'grep -qx "rufwacht/a/availability online" "$W/sub.txt"' 20
own_bus "$W/bus-b"
start_monitor "$b" b "$W/bus-b" "mqtt:127.0.0.1:$port/rufwacht/a"
monitor_b=$!
own_bus "$W/bus-c"
start_monitor "$c" c "$W/bus-c" "callmonitor:127.0.0.1:$cm"
# B's publisher is online and its line has subscribed; C is connected.
wait_for 'grep -qx "rufwacht/b/availability online" "$W/sub.txt"' 20
wait_for 'grep -q "rufwacht/a/call" "$W/broker.log"' 20
wait_for "connected $cm" 20

check_eq "call on A's line" unanswered "$("$B/isdnsim" call 0891234 --eaz 5 --ring 1)"
wait_for '[ "$(lines "$W/a.out")" -ge 1 ]' 10
wait_for '[ "$(lines "$W/b.out")" -ge 1 ]' 10
wait_for '[ "$(lines "$W/c.out")" -ge 1 ]' 10
line=$(printf '%-24s %-24s ' '0891234->5 @1' Meier)
check_eq "A's list line" "$line" "$(head -1 "$W/a.out" | cut -c1-50)"
check_eq "B's list line" "$line" "$(head -1 "$W/b.out" | cut -c1-50)"
check_eq "C's list line" "$line" "$(head -1 "$W/c.out" | cut -c1-50)"
check_grep "A's call published" '"number":"0891234"' "$W/sub.txt"
check_grep "A's payload names its line" '"line":"sim"' "$W/sub.txt"
# B's clean end publishes its offline after whatever it published before
# on the same connection, so nothing of the call is still on its way.
kill -INT "$monitor_b"
wait_for 'grep -qx "rufwacht/b/availability offline" "$W/sub.txt"' 10
check_eq "B published the call again" "" "$(grep -E '^rufwacht/b/(call|last_caller) ' "$W/sub.txt")"
kill -INT "$monitor_a"
for m in a b c; do
    grep -q "Fataler Fehler" "$W/$m.err" && fail "a message box on monitor $m"
done

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
