#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Two real rufwacht programs (offscreen) and a real mosquitto on 127.0.0.1,
# under faults: monitor A on the simulated line publishes its calls and
# serves the call-monitor lines with a lowered descriptor limit while two
# hundred idle clients hold on to its port; monitor B on the mqtt line lists
# A's calls while the broker is killed and started again (every session
# lost). A keeps logging and listing, B lists each of A's calls once.
# Runs inside scripts/test-world; skipped without mosquitto.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

need_mosquitto

listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }
lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
# The connections the server side holds on a port of 127.0.0.1.
served() {
    grep -ciE "^ *[0-9]+: 0100007F:$(printf %04X "$1") 0100007F:[0-9A-F]{4} 01 " /proc/net/tcp
}
# How often B listed a number.
listed() { grep -c "^$1->" "$W/b.out" 2>/dev/null; }


port=$(free_port)
cm=$(free_port)
while [ "$cm" = "$port" ]; do cm=$(free_port); done
mosquitto_conf "$port"
start_broker() {
    "$broker" -c "$W/mosquitto.conf" >>"$W/broker.out" 2>&1 &
    broker_pid=$!
    pids+=($broker_pid)
    wait_for "grep -qi ':$(printf %04X "$port") 00000000:0000 0A' /proc/net/tcp" 10
}
subscribed() { [ "$(grep -c "rufwacht/a/call" "$W/broker.log" 2>/dev/null)" -ge "$1" ]; }
start_broker

"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5

mqtt="[MQTT]\nServer=127.0.0.1\nPort=$port\nHomeAssistant=0\n"
a=$(desk_home a "$(printf "$mqtt"'Thema=rufwacht/a\n[Anrufmonitor]\nPort=%s\n' "$cm")")
b=$(desk_home b "$(printf "$mqtt"'Thema=rufwacht/b\n')")
(
    ulimit -n 128
    RUFWACHT_LINE=sim RUFWACHT_HOME=$a RUFWACHT_ECHO=1 exec "$B/rufwacht" >"$W/a.out" 2>"$W/a.err"
) &
pids+=($!)
wait_for listening 20
dbus-daemon --session --nofork --print-address=3 3>"$W/bus-b" 2>/dev/null &
pids+=($!)
wait_for '[ -s "$W/bus-b" ]' 5
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$W/bus-b") RUFWACHT_LINE="mqtt:127.0.0.1:$port/rufwacht/a" \
    RUFWACHT_HOME=$b RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/b.out" 2>"$W/b.err" &
pids+=($!)
wait_for 'subscribed 1' 20
wait_for "grep -qi ':$(printf %04X "$cm") 00000000:0000 0A' /proc/net/tcp" 10

# Two hundred clients that connect to A's served monitor and never leave.
(
    for i in $(seq 200); do exec {f}<>"/dev/tcp/127.0.0.1/$cm" || break; done
    echo "$i" >"$W/clients.done"
    sleep 60
) &
pids+=($!)
wait_for '[ -s "$W/clients.done" ]' 30
check_eq "clients connected" 200 "$(cat "$W/clients.done" 2>/dev/null)"
# Those A has not looked at yet wait in its backlog; once it has, it holds
# 32 at most.
wait_for '[ "$(served "$cm")" -le 32 ]' 10

call() { # number
    check_eq "call $1" unanswered "$("$B/isdnsim" call "$1" --eaz 5 --ring 0.3)"
}
call 0891001
wait_for '[ "$(lines "$W/a.out")" -ge 1 ]' 10
wait_for '[ "$(listed 0891001)" -ge 1 ]' 10

# The broker dies outright and comes back without any session.
kill -9 "$broker_pid"
call 0891002
start_broker
wait_for 'subscribed 2' 20
call 0891003
wait_for '[ "$(listed 0891003)" -ge 1 ]' 20
wait_for '[ "$(listed 0891002)" -ge 1 ]' 20
call 0891004
wait_for '[ "$(listed 0891004)" -ge 1 ]' 20
for n in 0891001 0891002 0891003 0891004; do
    check_eq "B lists $n" 1 "$(listed "$n")"
done
check_eq "A's list lines" 4 "$(lines "$W/a.out")"
# A still writes its call log, one whole line per call after the header.
check_eq "A's log lines" 5 "$(lines "$a/Rufwacht.tel")"
for m in a b; do
    grep -q "Fataler Fehler" "$W/$m.err" && fail "a message box on monitor $m"
done

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
