#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench_rufwacht_anruf: the road of a call, timed on the real programs.
# isdnsim offers calls to a running rufwacht whose caller directory holds
# 100,000 entries; the times from `isdnsim call` to the call's list line
# (echoed on standard output) and to the arrival of its notification
# (WM_COMMAND 4711, posted right after the list line is added) at a
# receiver on the bus are printed, median and 90th percentile, once with
# the driver's signal and once with the timer's poll alone
# (RUFWACHT_SIGNAL=0); and the process's memory and idle CPU with 10 calls
# in its list. Prints figures, asserts nothing. Runs in a test world (make
# bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
home=$W/bench-home/
mkdir -p "$home"
. "$B/rufwacht-bench-lib.sh"

nEintraege=100000
awk -v n=$nEintraege 'BEGIN {
    printf "# 0 0 -1 1 1 1023 0\r\n$6 1\r\n"
    for (i = 0; i < n; i++) printf "0%d|Anrufer %d|0|0\r\n", 300000000 + i * 7, i
}' >"$home/Rufwacht.dat"

start_isdnsim
"$B/wachtempfaenger" --zeit >"$W/empfang.txt" 2>/dev/null &
pids+=($!)

# Each list line the monitor echoes, with the microseconds it arrived.
stamp_lines() {
    while IFS= read -r line; do echo "${EPOCHREALTIME/./} $line"; done
}

# One call; prints the microseconds until its list line and until its
# notification arrived.
anruf() {
    local nVorher nLines t0 t1 t2
    nVorher=$(wc -l <"$W/empfang.txt")
    nLines=$(wc -l <"$W/zeilen.txt")
    t0=$(date +%s%6N)
    "$B/isdnsim" call "$1" --ring 1 >/dev/null &
    local call=$!
    for _ in $(seq 2000); do
        [ "$(wc -l <"$W/empfang.txt")" -gt "$nVorher" ] &&
            [ "$(wc -l <"$W/zeilen.txt")" -gt "$nLines" ] && break
        sleep 0.002
    done
    t1=$(sed -n "$((nLines + 1))p" "$W/zeilen.txt" | cut -d' ' -f1)
    t2=$(sed -n "$((nVorher + 1))p" "$W/empfang.txt" | cut -d' ' -f1)
    wait "$call"
    # The end of the call (DISCONNECT IND) is fetched too; the next call
    # then finds an idle line, as calls usually do.
    sleep 0.7
    echo $((t1 - t0)) $((t2 - t0))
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

# Median and 90th percentile of microsecond figures, in ms.
figures() {
    sort -n | awk '{a[NR] = $1} END {
        m = a[int((NR + 1) / 2)]; p = a[int(NR * 0.9 + 0.999)]
        printf "median %.1f, 90th percentile %.1f (min %.1f, max %.1f)", m / 1000, p / 1000, a[1] / 1000, a[NR] / 1000
    }'
}

# A monitor with the signal on (1) or off (0), 20 calls to it.
measure() {
    local signal=$1 tStart tBereit nummer i
    : >"$W/zeilen.txt"
    tStart=$(date +%s%N)
    RUFWACHT_HOME=$home RUFWACHT_ECHO=1 RUFWACHT_SIGNAL=$signal "$B/rufwacht" 2>/dev/null |
        stamp_lines >"$W/zeilen.txt" &
    monitor=$(pgrep -n -x rufwacht -P "$$" 2>/dev/null)
    for _ in $(seq 400); do
        [ -n "$monitor" ] || monitor=$(pgrep -n -x rufwacht -P "$$" 2>/dev/null)
        "$B/isdnsim" status 2>/dev/null | grep -q "listen info" && break
        sleep 0.05
    done
    [ -n "$monitor" ] || monitor=$(pgrep -n -x rufwacht)
    tBereit=$(date +%s%N)
    echo "start with $nEintraege directory entries until listening: $(((tBereit - tStart) / 1000000)) ms"
    : >"$W/zeiten.txt"
    for i in $(seq 20); do
        # Alternately the directory's last entry and a caller it does not know.
        if ((i % 2)); then nummer=0$((300000000 + (nEintraege - 1) * 7)); else nummer=0401$i; fi
        anruf "$nummer" >>"$W/zeiten.txt"
        [ "$i" -eq 10 ] && [ "$signal" = 1 ] && echo "with 10 calls in the list: $(idle 5)"
    done
    local how="with the driver's signal"
    [ "$signal" = 1 ] || how="with the poll alone (every 300 ms)"
    echo "isdnsim call -> list line, 20 calls $how (ms): $(cut -d' ' -f1 "$W/zeiten.txt" | figures)"
    echo "isdnsim call -> 4711 notification, 20 calls $how (ms): $(cut -d' ' -f2 "$W/zeiten.txt" | figures)"
    kill "$monitor" 2>/dev/null
    wait "$monitor" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$monitor" 2>/dev/null || break; sleep 0.05; done
    # The next monitor registers anew: wait until this one's registration is gone.
    for _ in $(seq 100); do "$B/isdnsim" status 2>/dev/null | grep -q "listen info" || break; sleep 0.05; done
}

measure 1
measure 0
