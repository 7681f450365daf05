#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench_rufwacht_lines: the road of a call on each line, timed on the real
# programs. isdnsim serves the simulated line, the router's call monitor
# and remote CAPI 2.0 on 127.0.0.1, kamailio and sipp the SIP extension
# line (when installed); rufwacht runs on each line in turn. For
# each call the time from `isdnsim call` (which writes the router's RING
# line, or offers the call) to the list line (the monitor's echo of it) and
# to the arrival of the 4711 notification at a receiver on the bus is
# printed. The monitor polls its driver every 300 ms, which bounds both.
# Prints figures, asserts nothing. Runs in a test world with a /dev/shm of
# its own (make bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
. "$B/rufwacht-bench-lib.sh"

free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        grep -qi ":$(printf %04X "$p") " /proc/net/tcp || { echo "$p"; return; }
    done
}
now_us() { date +%s%6N; }

cm=$(free_port)
rc=$(free_port)
while [ "$rc" = "$cm" ]; do rc=$(free_port); done
start_isdnsim --callmonitor "$cm" --remote-capi "$rc"
"$B/wachtempfaenger" --zeit >"$W/empfang.txt" 2>/dev/null &
pids+=($!)

# The median and the extremes of a list of microseconds, in ms.
figures() {
    local s
    s=$(printf '%s\n' "$@" | sort -n)
    echo "min $(echo "$s" | head -1 | awk '{printf "%.1f", $1 / 1000}')" \
        "median $(echo "$s" | sed -n "$((($# + 1) / 2))p" | awk '{printf "%.1f", $1 / 1000}')" \
        "max $(echo "$s" | tail -1 | awk '{printf "%.1f", $1 / 1000}')"
}

run_line() { # name, RUFWACHT_LINE, condition that says the line is up[, the call $i,
    # when call $i began in microseconds]
    local name=$1 home=$W/$1/ n=10 i
    mkdir -p "$home"
    : >"$W/$name.list"
    # Each list line the monitor echoes, with the time it came.
    RUFWACHT_LINE=$2 RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" 2>/dev/null \
        > >(while IFS= read -r l; do echo "$(now_us) $l" >>"$W/$name.list"; done) &
    local monitor=$!
    pids+=("$monitor")
    for _ in $(seq 300); do eval "$3" && break; sleep 0.05; done
    sleep 0.5
    local aListe=() aMeldung=()
    for ((i = 1; i <= n; i++)); do
        local nListe nMeldung t0
        nListe=$(wc -l <"$W/$name.list")
        nMeldung=$(wc -l <"$W/empfang.txt")
        t0=$(now_us)
        if [ -n "${4:-}" ]; then
            eval "$4" >/dev/null 2>&1 &
        else
            "$B/isdnsim" call "0401$i" --eaz 5 --ring 1 >/dev/null &
        fi
        local call=$!
        for _ in $(seq 1500); do
            [ "$(wc -l <"$W/$name.list")" -gt "$nListe" ] &&
                [ "$(wc -l <"$W/empfang.txt")" -gt "$nMeldung" ] && break
            sleep 0.002
        done
        if [ -n "${5:-}" ]; then t0=$(eval "$5"); fi
        aListe+=($(($(sed -n "$((nListe + 1))p" "$W/$name.list" | cut -d' ' -f1) - t0)))
        aMeldung+=($(($(sed -n "$((nMeldung + 1))p" "$W/empfang.txt" | cut -d' ' -f1) - t0)))
        wait "$call"
        # The call's end is fetched by the next poll; the next call finds an
        # idle line, as calls usually do.
        sleep 0.7
    done
    echo "$name: call -> list line, $n calls (ms): $(figures "${aListe[@]}")"
    echo "$name: call -> 4711 notification, $n calls (ms): $(figures "${aMeldung[@]}")"
    kill -INT "$monitor" 2>/dev/null
    wait "$monitor" 2>/dev/null
}

connected() {
    grep -qiE "^ *[0-9]+: 0100007F:$(printf %04X "$1") 0100007F:[0-9A-F]{4} 01 " /proc/net/tcp
}
listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }

run_line sim sim listening
run_line callmonitor "callmonitor:127.0.0.1:$cm" "connected $cm"
run_line capi20 "capi20:127.0.0.1:$rc" listening
# The SIP extension line: kamailio as the registrar, sipp as the caller
# (its INVITE to the own number ...5 rings a second, then it cancels); the
# time counts from the INVITE sent, after sipp's own start.
if [ -f "$B/sip_peers.sh" ] && command -v sipp >/dev/null && [ -x /usr/sbin/kamailio ]; then
    fail() { echo "$*" >&2; }
    . "$B/sip_peers.sh"
    sr=$(free_port)
    sp=$(free_port)
    if sip_registrar "$sr" "$sp"; then
        pids+=("$registrar")
        run_line sip "sip:rufwacht@127.0.0.1:$sr" 'grep -q "expires=300" "$W/kamailio/log"' \
            'sip_call "call$i" "<sip:0401$i@127.0.0.1>" "" cancel "$sr"' 'sip_sent_us "call$i"'
    fi
fi
echo "(the monitor polls its driver every 300 ms)"
