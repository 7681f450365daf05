#!/usr/bin/env bash
# bench_rufwacht_anruf: the road of a call, timed on the real programs.
# isdnsim offers calls to a running rufwacht whose caller directory holds
# 100,000 entries; the time from `isdnsim call` to the arrival of the
# call's notification (WM_COMMAND 4711, posted right after the list line is
# added) at a receiver on the bus is printed, and the process's memory and
# idle CPU with 10 calls in its list. Prints figures, asserts nothing. Runs
# in a test world (make bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
home=$W/bench-home/
mkdir -p "$home"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

nEintraege=100000
awk -v n=$nEintraege 'BEGIN {
    printf "# 0 0 -1 1 1 1023 0\r\n$6 1\r\n"
    for (i = 0; i < n; i++) printf "0%d|Anrufer %d|0|0\r\n", 300000000 + i * 7, i
}' >"$home/Rufwacht.dat"

"$B/isdnsim" serve >/dev/null 2>&1 &
pids+=($!)
"$B/wachtempfaenger" --zeit >"$W/empfang.txt" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do "$B/isdnsim" status >/dev/null 2>&1 && break; sleep 0.05; done
tStart=$(date +%s%N)
RUFWACHT_HOME=$home "$B/rufwacht" >/dev/null 2>&1 &
monitor=$!
pids+=("$monitor")
for _ in $(seq 400); do "$B/isdnsim" status 2>/dev/null | grep -q "listen info" && break; sleep 0.05; done
tBereit=$(date +%s%N)
echo "start with $nEintraege directory entries until listening: $(((tBereit - tStart) / 1000000)) ms"

# One call; prints the microseconds until its notification arrived.
anruf() {
    local nVorher t0 t1
    nVorher=$(wc -l <"$W/empfang.txt")
    t0=$(date +%s%6N)
    "$B/isdnsim" call "$1" --ring 1 >/dev/null &
    local call=$!
    for _ in $(seq 2000); do
        [ "$(wc -l <"$W/empfang.txt")" -gt "$nVorher" ] && break
        sleep 0.002
    done
    t1=$(sed -n "$((nVorher + 1))p" "$W/empfang.txt" | cut -d' ' -f1)
    wait "$call"
    # The end of the call (DISCONNECT IND) is fetched by the next poll; the
    # next call then finds an idle line, as calls usually do.
    sleep 0.7
    echo $((t1 - t0))
}

idle() { # seconds: memory and CPU share of the monitor while nothing happens
    local tck a b
    tck=$(getconf CLK_TCK)
    a=$(awk '{print $14 + $15}' "/proc/$monitor/stat")
    sleep "$1"
    b=$(awk '{print $14 + $15}' "/proc/$monitor/stat")
    echo "$(grep VmRSS "/proc/$monitor/status" | awk '{print $2}') kB resident," \
        "idle CPU $(awk -v d=$((b - a)) -v t="$tck" -v s="$1" 'BEGIN {printf "%.2f", 100 * d / t / s}') %"
}

aZeiten=()
for i in $(seq 20); do
    # Alternately the directory's last entry (the whole directory is
    # searched) and a caller it does not know.
    if ((i % 2)); then nummer=0$((300000000 + (nEintraege - 1) * 7)); else nummer=0401$i; fi
    aZeiten+=("$(anruf "$nummer")")
    [ "$i" -eq 10 ] && echo "with 10 calls in the list: $(idle 5)"
done
sortiert=$(printf '%s\n' "${aZeiten[@]}" | sort -n)
echo "isdnsim call -> list line and notification, 20 calls (ms):" \
    "min $(echo "$sortiert" | head -1 | awk '{printf "%.1f", $1 / 1000}')" \
    "median $(echo "$sortiert" | sed -n 10p | awk '{printf "%.1f", $1 / 1000}')" \
    "max $(echo "$sortiert" | tail -1 | awk '{printf "%.1f", $1 / 1000}')" \
    "(the driver is polled every 300 ms)"
