# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the script tests (sourced, not run): a failure counter,
# the test's children ended at its end, fail, bounded waits for a condition
# and for a child's end, checks, posting to a window, a free port, the
# python3-dbus check of the tests with bus services of their own, a fake
# tray host, a client on a port, the monitor's DDE service and its end, and
# a mosquitto broker's and a desk's set-up.
nFehler=0

# The children a test starts with & go into pids; they are ended when the
# test ends (desktop-lib.sh ends its desktop after them).
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

# fail TEXT...: report one failed check and count it; the test goes on.
fail() {
    echo "FAIL: $*" >&2
    nFehler=$((nFehler + 1))
}

# wait_for CONDITION SECONDS: evaluate CONDITION every 50 ms until it holds
# (0) or SECONDS have passed (a failed check, 1).
wait_for() {
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        eval "$1" && return 0
        sleep 0.05
    done
    fail "timed out waiting for: $1"
    return 1
}

# wait_end PID SECONDS: wait for a child started with & to end, at most
# SECONDS; one that is still running then is killed and counted as failed.
wait_end() {
    wait_for '! kill -0 '"$1"' 2>/dev/null' "$2" || kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# advise_number COUNT NAME: rufdde's hot link on the monitor's caller number
# and name for COUNT updates into $W/NAME.txt, back once the link stands
# (needs B and W); the client's pid in advise and in pids.
advise_number() {
    "$B/rufdde" advise Rufwacht Rufnummer RufNrName --count "$1" --ready "$W/$2.ready" \
        >"$W/$2.txt" 2>&1 &
    advise=$!
    pids+=("$advise")
    wait_for '[ -e "$W/'"$2"'.ready" ]' 20
}

# check_eq WHAT EXPECTED ACTUAL and check_grep WHAT TEXT FILE: one check
# each, reported by fail with what was found.
check_eq() { # what expected actual
    [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
check_grep() { # what pattern file
    grep -qF -- "$2" "$3" || { fail "$1: [$2] not in $3"; sed 's/^/    /' "$3" >&2; }
}

# lines FILE: its number of lines.
lines() { wc -l <"$1"; }

# puffer NUMBER EAZ SI: the 4711 buffer of a call as wachtempfaenger prints
# it, with the EAZ byte in hex and the SI as text.
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
puffer() {
    local n=${#1} s
    s="$(hex "$1")$(printf ' 00%.0s' $(seq $((40 - n))))"
    s="$s $2 00 00 00 00 $(hex "$3")$(printf ' 00%.0s' $(seq $((15 - ${#3}))))"
    echo "273 4711 $s"
}

# monitor_home NAME: a data directory $W/NAME/ with settings and directory
# (DDE passes the called EAZ; 0891234 is Meier, 0301111 Vertreter and
# refused), whose action for 0891234 writes its arguments into aktion.txt.
monitor_home() {
    local home=$W/$1/
    mkdir -p "$home"
    printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 1\r\n$3 -1 -1 0 0\r\n' \
        >"$home/Rufwacht.dat"
    printf '$4 0\r\n$5 0\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n0301111|Vertreter|0|1\r\n' \
        >>"$home/Rufwacht.dat"
    printf '#!/bin/sh\necho "$@" >> %s/aktion.txt\n' "$home" >"$home/aktion.sh"
    chmod +x "$home/aktion.sh"
    printf '# 0 0 1 0 24 0\r\nandere||0\r\n0891234|%s/aktion.sh --von $R|0\r\n' "$home" \
        >"$home/Rufwacht.Act"
    echo "$home"
}

# start_receiver: wachtempfaenger printing the 4711 buffers into
# $W/empfang.txt (its pid in pids), back once its bus name is taken.
start_receiver() {
    "$B/wachtempfaenger" >"$W/empfang.txt" 2>/dev/null &
    pids+=($!)
    wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:org.rufwacht.WachtEventHandler >/dev/null 2>&1' 5
}

# check_known_and_unknown SECOND PREFIX WHAT: what a monitor did for the
# named caller 0891234 (4711 first in $W/empfang.txt, the action in
# $home/aktion.txt) and the unknown 040999 (4711 as line SECOND): both on
# the hot link of $advise into $W/advise.txt, and no message box in
# $W/PREFIX.err, which would be on the WHAT line.
check_known_and_unknown() {
    wait_for '[ "$(lines "$W/empfang.txt")" -ge '"$1"' ]' 5
    check_eq "4711 of call 1" "$(puffer 0891234 35 1)" "$(sed -n 1p "$W/empfang.txt")"
    check_eq "4711 of call $1" "$(puffer 040999 35 1)" "$(sed -n "$1p" "$W/empfang.txt")"
    wait_end "$advise" 20
    check_grep "hot link" "0891234->5" "$W/advise.txt"
    check_grep "hot link" "040999->5" "$W/advise.txt"
    wait_for '[ -s "$home/aktion.txt" ]' 5
    check_eq "action arguments" "--von 0891234" "$(cat "$home/aktion.txt")"
    grep -q "Fataler Fehler" "$W/$2.err" && fail "a message box on the $3 line"
}

# post NAME ID: WM_COMMAND with ID to the window that owns the bus name.
post() { # bus name, command id
    dbus-send --session --type=method_call --dest="$1" / org.rufwacht.Window.PostMessage \
        uint32:273 uint32:"$2" array:byte: || fail "posting $2 to $1"
}

# free_port: a TCP port nothing on this machine uses now, below the range
# the kernel takes the local ports of outgoing connections from, so that no
# connection (not even one to the port itself) takes it before it is bound.
free_port() {
    local p lo=32768 hi=60999 base span
    read -r lo hi </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null
    if [ "$lo" -gt 11024 ]; then
        base=$((lo > 31024 ? lo - 20000 : 1024)) span=$((lo - base))
    elif [ "$hi" -lt 64535 ]; then
        base=$((hi + 1)) span=$((65535 - hi))
    else
        base=20000 span=40000
    fi
    while :; do
        p=$((base + (RANDOM * 32768 + RANDOM) % span))
        cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | grep -qi ":$(printf %04X "$p") " ||
            { echo "$p"; return; }
    done
}

# need_python_dbus: PY, a python3 with python3-dbus and python3-gi, for the
# test's own bus services; without them the test is skipped (77).
need_python_dbus() {
    PY=/usr/bin/python3
    "$PY" -c 'import dbus, dbus.service, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null || {
        echo "no python3-dbus or python3-gi: skipped"
        exit 77
    }
}

# start_tray_host: a panel's tray host (testing/fake_tray_host.py) on the
# session bus, back once it owns its name; the items that register with it
# go into $W/items, one bus name a line (needs PY and W).
start_tray_host() {
    "$PY" "${RUFWACHT_SOURCE_DIR:?}/testing/fake_tray_host.py" "$W/items" >"$W/watcher.log" 2>&1 &
    pids+=($!)
    wait_for '[ -e "$W/items.ready" ]' 10
}

# connected PORT: whether a client holds a connection to the port on
# 127.0.0.1.
connected() {
    grep -qiE "^ *[0-9]+: 0100007F:$(printf %04X "$1") 0100007F:[0-9A-F]{4} 01 " /proc/net/tcp
}

# dde_up: the monitor's DDE service is on the bus: its window is built, and
# its link listens right after.
dde_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetNameOwner string:org.rufwacht.DDE.Rufwacht >/dev/null 2>&1
}

# end_monitor: SIGINT to the rufwacht in monitor, waited for ten seconds at
# the most; one still running then is killed and counted as failed.
end_monitor() {
    kill -INT "$monitor" 2>/dev/null
    local i
    for ((i = 0; i < 200; i++)); do
        kill -0 "$monitor" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$monitor" 2>/dev/null && { fail "rufwacht did not end"; kill -9 "$monitor"; }
    wait "$monitor" 2>/dev/null
}

# need_mosquitto: broker, Debian's mosquitto, and mosquitto_sub beside it;
# without them the test is skipped (77).
need_mosquitto() {
    broker=/usr/sbin/mosquitto
    [ -x "$broker" ] || broker=$(command -v mosquitto) || { echo "no mosquitto: skipped"; exit 77; }
    command -v mosquitto_sub >/dev/null || { echo "no mosquitto_sub: skipped"; exit 77; }
}

# mosquitto_conf PORT: $W/mosquitto.conf for a broker on 127.0.0.1:PORT
# without persistence, logging errors and subscriptions to $W/broker.log.
mosquitto_conf() {
    printf 'user root\npersistence false\nlog_dest file %s/broker.log\nlog_type error\n' "$W" \
        >"$W/mosquitto.conf"
    printf 'log_type subscribe\nlistener %s 127.0.0.1\nallow_anonymous true\n' "$1" \
        >>"$W/mosquitto.conf"
}

# desk_home NAME INI: a desk's data directory $W/NAME/ whose directory
# names 0891234 "Meier", with INI as its Rufwacht.ini; prints its path.
desk_home() {
    local home=$W/$1/
    mkdir -p "$home"
    printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 1\r\n$3 -1 -1 0 0\r\n' \
        >"$home/Rufwacht.dat"
    printf '$4 0\r\n$5 0\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n' >>"$home/Rufwacht.dat"
    printf '%s' "$2" >"$home/Rufwacht.ini"
    echo "$home"
}
