#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real rufwacht (offscreen) under bursts and lost messages: a router of
# the test's own (a scripted call monitor) sends 600, 600, 300 and 1,000
# calls each in one write, and every call is listed, in order; a RING whose
# end never comes, on the simulated line a DISCONNECT IND that the exchange
# loses (reported with 0x1007), and the CAPI 2.0 line through the real
# libcapi20 at a few hundred calls a second leave the monitor listening:
# the next call is listed. The time after which a call without news counts
# as ended is shortened to two seconds here (RUFWACHT_CALL_TIMEOUT_SECONDS).
# Runs inside scripts/test-world and scripts/shm-world.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
export RUFWACHT_CALL_TIMEOUT_SECONDS=2

new_home() {
    local home=$W/$1/
    mkdir -p "$home"
    printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 1\r\n$3 -1 -1 0 0\r\n' \
        >"$home/Rufwacht.dat"
    echo "$home"
}
start_monitor() { # home, log prefix, line
    RUFWACHT_LINE=$3 RUFWACHT_HOME=$1 RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/$2.out" 2>"$W/$2.err" &
    monitor=$!
    pids+=("$monitor")
}
# The callers listed so far, one a line.
listed() { awk '{ sub(/->.*/, "", $1); print $1 }' "$1"; }

# The router: each path written to the FIFO is sent whole, in one write.
port=$(free_port)
mkfifo "$W/router.ctl"
python3 -c '
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(1)
c, _ = s.accept()
while True:
    with open(sys.argv[2]) as f:
        for path in f:
            with open(path.strip(), "rb") as g:
                c.sendall(g.read())
' "$port" "$W/router.ctl" &
pids+=($!)
# A router's records of calls n0 .. n1-1 from 0301<n>, each rung and ended.
burst() { # first, end, file
    local n
    for ((n = $1; n < $2; n++)); do
        printf '03.01.27 10:15:00;RING;%d;0301%d;5551231;SIP0;\r\n' $((n % 64)) "$n"
        printf '03.01.27 10:15:00;DISCONNECT;%d;0;\r\n' $((n % 64))
    done >"$3"
}
send() { echo "$1" >"$W/router.ctl"; }

home=$(new_home cm)
start_monitor "$home" cm "callmonitor:127.0.0.1:$port"
wait_for "connected $port && dde_up" 20

# --- Bursts in one write: all listed, in order ------------------------------
n=0
for size in 600 600 300 1000; do
    burst $n $((n + size)) "$W/burst$n.txt"
    send "$W/burst$n.txt"
    n=$((n + size))
    wait_for '[ "$(lines "$W/cm.out")" -ge '$n' ]' 60 || break
done
# The next call after them.
burst $n $((n + 1)) "$W/next.txt"
send "$W/next.txt"
n=$((n + 1))
wait_for '[ "$(lines "$W/cm.out")" -ge '$n' ]' 10
seq 0 $((n - 1)) | sed 's/^/0301/' >"$W/expected.txt"
listed "$W/cm.out" >"$W/listed.txt"
cmp -s "$W/expected.txt" "$W/listed.txt" ||
    fail "bursts: $(lines "$W/listed.txt") of $n listed or out of order" \
        "$(diff "$W/expected.txt" "$W/listed.txt" | head -5)"

# --- A RING whose end never comes -------------------------------------------
printf '03.01.27 10:16:00;RING;7;0891000;5551231;SIP0;\r\n' >"$W/ring.txt"
send "$W/ring.txt"
n=$((n + 1))
wait_for '[ "$(lines "$W/cm.out")" -ge '$n' ]' 10
sleep 2.5
printf '03.01.27 10:26:00;RING;8;0891001;5551231;SIP0;\r\n03.01.27 10:26:00;DISCONNECT;8;0;\r\n' \
    >"$W/after.txt"
send "$W/after.txt"
n=$((n + 1))
wait_for '[ "$(lines "$W/cm.out")" -ge '$n' ]' 10
check_eq "call after a RING without its end" 0891001 "$(listed "$W/cm.out" | tail -1)"
end_monitor

# --- The simulated line loses a DISCONNECT IND ------------------------------
rc=$(free_port)
while [ "$rc" = "$port" ]; do rc=$(free_port); done
"$B/isdnsim" serve --remote-capi "$rc" >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5
home=$(new_home sim)
RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/sim.out" 2>"$W/sim.err" &
monitor=$!
pids+=("$monitor")
wait_for '"$B/isdnsim" status 2>/dev/null | grep -q "listen info" && dde_up' 20
"$B/isdnsim" call 0891234 --ring 1 >/dev/null &
ring=$!
wait_for '[ "$(lines "$W/sim.out")" -ge 1 ]' 10
"$B/isdnsim" fault lose-next
wait_end "$ring" 10
sleep 2.5
"$B/isdnsim" call 0892345 --ring 0.5 >/dev/null
wait_for '[ "$(lines "$W/sim.out")" -ge 2 ]' 10
check_eq "call after a lost DISCONNECT IND" 0892345 "$(listed "$W/sim.out" | tail -1)"
end_monitor

# --- The CAPI 2.0 line at a high call rate ----------------------------------
home=$(new_home capi)
start_monitor "$home" capi "capi20:127.0.0.1:$rc"
wait_for '"$B/isdnsim" status 2>/dev/null | grep -q "listen info" && dde_up' 20
# 300 short calls at about 265 a second, most of them while others ring.
for ((i = 0; i < 300; i++)); do
    "$B/isdnsim" call "0401$i" --ring 0.2 >/dev/null 2>&1 &
    sleep 0.0038
done
wait_for '[ -z "$(jobs -rp | grep -vxF -f <(printf "%s\n" "${pids[@]}"))" ]' 30
sleep 2.5
before=$(lines "$W/capi.out")
check_eq "call after the high rate" unanswered "$("$B/isdnsim" call 0893456 --ring 1)"
wait_for '[ "$(lines "$W/capi.out")" -gt '"$before"' ]' 10
check_eq "CAPI 2.0 call after the high rate" 0893456 "$(listed "$W/capi.out" | tail -1)"
end_monitor

exit $((nFehler > 0))
