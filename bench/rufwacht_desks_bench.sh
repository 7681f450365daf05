#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench_rufwacht_desks: a call from one desk to another, timed on the real
# programs. Monitor A watches the simulated line and publishes each call to
# a real mosquitto broker on 127.0.0.1; monitor B (a session bus of its own)
# watches A's calls on the mqtt line. For each call the time from `isdnsim
# call` to B's list line (its echo) is printed, beside A's own list line.
# Prints figures, asserts nothing; skipped without mosquitto (make bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
. "$B/rufwacht-bench-lib.sh"
broker=/usr/sbin/mosquitto
[ -x "$broker" ] || broker=$(command -v mosquitto) || { echo "no mosquitto: skipped"; exit 0; }

free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        grep -qi ":$(printf %04X "$p") " /proc/net/tcp || { echo "$p"; return; }
    done
}
now_us() { date +%s%6N; }
until_true() { # condition, tenths of a second
    local i
    for ((i = 0; i < $2 * 2; i++)); do eval "$1" && return 0; sleep 0.05; done
    return 1
}
figures() {
    local s
    s=$(printf '%s\n' "$@" | sort -n)
    echo "min $(echo "$s" | head -1 | awk '{printf "%.1f", $1 / 1000}')" \
        "median $(echo "$s" | sed -n "$((($# + 1) / 2))p" | awk '{printf "%.1f", $1 / 1000}')" \
        "max $(echo "$s" | tail -1 | awk '{printf "%.1f", $1 / 1000}')"
}

port=$(free_port)
printf 'user root\npersistence false\nlistener %s 127.0.0.1\nallow_anonymous true\n' "$port" \
    >"$W/mosquitto.conf"
"$broker" -c "$W/mosquitto.conf" >/dev/null 2>&1 &
pids+=($!)
until_true "grep -qi ':$(printf %04X "$port") 00000000:0000 0A' /proc/net/tcp" 100
start_isdnsim

mkdir -p "$W/a" "$W/b"
printf '[MQTT]\nServer=127.0.0.1\nPort=%s\nHomeAssistant=0\nThema=rufwacht/a\n' "$port" \
    >"$W/a/Rufwacht.ini"
printf '[MQTT]\nServer=127.0.0.1\nPort=%s\nHomeAssistant=0\nThema=rufwacht/b\n' "$port" \
    >"$W/b/Rufwacht.ini"
# Each list line a monitor echoes, with the time it came.
RUFWACHT_LINE=sim RUFWACHT_HOME=$W/a/ RUFWACHT_ECHO=1 "$B/rufwacht" 2>/dev/null \
    > >(while IFS= read -r l; do echo "$(now_us) $l" >>"$W/a.list"; done) &
pids+=($!)
dbus-daemon --session --nofork --print-address=3 3>"$W/bus-b" 2>/dev/null &
pids+=($!)
until_true '[ -s "$W/bus-b" ]' 50
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$W/bus-b") RUFWACHT_LINE="mqtt:127.0.0.1:$port/rufwacht/a" \
    RUFWACHT_HOME=$W/b/ RUFWACHT_ECHO=1 "$B/rufwacht" 2>/dev/null \
    > >(while IFS= read -r l; do echo "$(now_us) $l" >>"$W/b.list"; done) &
pids+=($!)
touch "$W/a.list" "$W/b.list"
until_true '"$B/isdnsim" status 2>/dev/null | grep -q "listen info"' 200
sleep 2 # B's line subscribes

n=10
aA=() aB=()
for ((i = 1; i <= n; i++)); do
    nA=$(wc -l <"$W/a.list")
    nB=$(wc -l <"$W/b.list")
    t0=$(now_us)
    "$B/isdnsim" call "0401$i" --eaz 5 --ring 1 >/dev/null &
    call=$!
    until_true '[ "$(wc -l <"$W/b.list")" -gt "$nB" ] && [ "$(wc -l <"$W/a.list")" -gt "$nA" ]' 50
    [ "$(wc -l <"$W/b.list")" -gt "$nB" ] || { echo "call $i did not reach the second desk"; wait "$call"; continue; }
    aA+=($(($(sed -n "$((nA + 1))p" "$W/a.list" | cut -d' ' -f1) - t0)))
    aB+=($(($(sed -n "$((nB + 1))p" "$W/b.list" | cut -d' ' -f1) - t0)))
    wait "$call"
    sleep 0.5
done
[ ${#aB[@]} -gt 0 ] || exit 0
echo "first desk: call -> list line, ${#aA[@]} calls (ms): $(figures "${aA[@]}")"
echo "second desk over MQTT: call -> list line, ${#aB[@]} calls (ms): $(figures "${aB[@]}")"
