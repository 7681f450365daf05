#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The road of a call end to end: isdnsim offers calls, the real rufwacht
# (offscreen, on the test world's private bus) lists them, logs them,
# refuses a caller, publishes over DDE, starts an action, tells the
# notification receiver, takes posted commands, writes its data file when it
# ends, and reports a missing driver. Runs inside scripts/test-world.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }

# A data directory with settings and directory; $1 = bInitNachAnruf.
new_home() {
    local home=$W/$2/
    mkdir -p "$home"
    printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n$3 -1 -1 0 0\r\n' \
        >"$home/Rufwacht.dat"
    printf '$4 0\r\n$5 %d\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n0301111|Vertreter|0|1\r\n' "$1" \
        >>"$home/Rufwacht.dat"
    printf '#!/bin/sh\necho "$@" >> %s/aktion.txt\n' "$home" >"$home/aktion.sh"
    chmod +x "$home/aktion.sh"
    printf '# 0 0 1 0 24 0\r\nandere||0\r\n0891234|%s/aktion.sh --von $R|0\r\n' "$home" \
        >"$home/Rufwacht.Act"
    echo "$home"
}

start_monitor() { # home, log prefix, extra arguments
    RUFWACHT_HOME=$1 RUFWACHT_ECHO=1 "$B/rufwacht" "${@:3}" >"$W/$2.out" 2>"$W/$2.err" &
    monitor=$!
    pids+=("$monitor")
}

# Waits for the monitor to end; its exit code goes to rc.
stop_monitor_wait() {
    local i
    for ((i = 0; i < 200; i++)); do
        kill -0 "$monitor" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$monitor" 2>/dev/null; then
        fail "rufwacht did not end"
        kill -9 "$monitor"
    fi
    wait "$monitor"
    rc=$?
}

"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5

# --- The main road: named, refused, unknown callers; DDE, action, 4711 --------
home=$(new_home 0 main)
"$B/wachtempfaenger" >"$W/empfang.txt" 2>/dev/null &
empfaenger=$!
pids+=("$empfaenger")
wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:org.rufwacht.WachtEventHandler >/dev/null 2>&1' 5
start_monitor "$home" main
wait_for listening 10
advise_number 3 advise

check_eq "named caller" unanswered "$("$B/isdnsim" call 0891234 --eaz 5 --ring 1)"
check_eq "refused caller" busy "$("$B/isdnsim" call 0301111 --ring 1)"
check_eq "unknown caller" unanswered "$("$B/isdnsim" call 040999 --si 7 --ring 1)"
wait_for '[ "$(wc -l <"$W/main.out")" -ge 3 ]' 5
check_eq "request of the last call" 040999 "$("$B/rufdde" request Rufwacht Rufnummer RufNrName)"

mapfile -t zeilen <"$W/main.out"
today=$(date +'%H:%M  %d.%m.%y')
check_eq "line 1" "$(printf '%-24s %-24s ' '0891234->5 @1' Meier)" "${zeilen[0]:0:50}"
check_eq "line 2" "$(printf '%-24s %-24s ' '0301111 @1 X' Vertreter)" "${zeilen[1]:0:50}"
check_eq "line 3" "$(printf '%-24s %-24s ' '040999 @7' '<Anrufer unbekannt>')" "${zeilen[2]:0:50}"
[[ "${zeilen[0]:50}" =~ ^[0-9]{2}:[0-9]{2}\ \ [0-9]{2}\.[0-9]{2}\.[0-9]{2}$ ]] ||
    fail "time text [${zeilen[0]:50}]"

# The log holds the same lines; the 4711 receiver got one buffer per call.
for i in 0 1 2; do check_grep "log line $i" "${zeilen[$i]}" "$home/Rufwacht.tel"; done
wait_for '[ "$(wc -l <"$W/empfang.txt")" -ge 3 ]' 5
check_eq "4711 of call 1" "$(puffer 0891234 35 1)" "$(sed -n 1p "$W/empfang.txt")"
check_eq "4711 of call 3" "$(puffer 040999 20 7)" "$(sed -n 3p "$W/empfang.txt")"

# The hot link got every call; the action got the number as its argument.
wait_end "$advise" 20
check_grep "hot link" "0891234" "$W/advise.txt"
check_grep "hot link" "040999" "$W/advise.txt"
wait_for '[ -s "$home/aktion.txt" ]' 5
check_eq "action arguments" "--von 0891234" "$(cat "$home/aktion.txt")"

# A receiver and a DDE client that hang never stall the window.
advise_number 1 advise2
advise2=$advise
kill -STOP "$empfaenger" "$advise2"
check_eq "call with hanging receivers" unanswered "$("$B/isdnsim" call 0891234 --eaz 5 --ring 1)"
wait_for '[ "$(wc -l <"$W/main.out")" -ge 4 ]' 3
kill -CONT "$empfaenger" "$advise2"
wait_for '[ "$(wc -l <"$W/empfang.txt")" -ge 4 ]' 5

# Control bytes in a caller number (here one that would retitle a terminal)
# reach the list, the log and the 4711 buffer as '?'.
check_eq "caller with control bytes" unanswered "$("$B/isdnsim" call $'040\e]0;x\a12' --ring 1)"
wait_for '[ "$(wc -l <"$W/main.out")" -ge 5 ]' 5
wait_for '[ "$(wc -l <"$W/empfang.txt")" -ge 5 ]' 5
zeile=$(sed -n 5p "$W/main.out")
check_eq "line with control bytes" "$(printf '%-24s ' '040?]0;x?12 @1')" "${zeile:0:25}"
check_grep "log line with control bytes" "$zeile" "$home/Rufwacht.tel"
grep -q $'[\e\a]' "$W/main.out" "$home/Rufwacht.tel" && fail "a control byte reached the list or the log"
check_eq "4711 with control bytes" "$(puffer '040?]0;x?12' 20 1)" "$(sed -n 5p "$W/empfang.txt")"

# 7799 writes the data file at once; rufzeige finds the monitor silently.
rm -f "$home/Rufwacht.dat"
post org.rufwacht.Monitor 7799
wait_for '[ -s "$home/Rufwacht.dat" ]' 5
check_eq "rufzeige while the monitor runs" "0:" "$("$B/rufzeige" 2>&1; echo "$?:")"

# "Be&enden!" by a posted command: the data file once, the name released.
rm -f "$home/Rufwacht.dat"
post org.rufwacht.Monitor 110
stop_monitor_wait
check_eq "exit code after 110" 0 "$rc"
check_grep "data file directory" "0301111|Vertreter|0|1" "$home/Rufwacht.dat"
"$B/isdnsim" status | grep -q "^appl" && fail "the registration was not released"
grep -q "Anrufer unbekannt" "$home/Rufwacht.dat" && fail "a placeholder was saved"
check_grep "rufzeige without monitor" "Rufzeige: Wenn man den Rufwacht" <("$B/rufzeige" 2>&1)

# --- Re-initialisation after each call: a repeated offer gives one line ------
home=$(new_home 1 init)
start_monitor "$home" init
wait_for listening 10
check_eq "first offer" unanswered "$("$B/isdnsim" call 0891234 --ring 1)"
wait_for listening 5
check_eq "repeated offer" unanswered "$("$B/isdnsim" call 0891234 --ring 1)"
wait_for listening 5
check_eq "other caller" unanswered "$("$B/isdnsim" call 0401111 --ring 1)"
wait_for '[ "$(wc -l <"$W/init.out")" -ge 2 ]' 5
sleep 0.5
check_eq "lines with re-initialisation" 2 "$(wc -l <"$W/init.out")"
check_grep "second line" "0401111" "$W/init.out"
kill -TERM "$monitor"
stop_monitor_wait
check_eq "exit code after SIGTERM" 0 "$rc"
check_grep "data file after SIGTERM" '$5 1' "$home/Rufwacht.dat"

# --- Debug mode writes the trace of the link ----------------------------------
home=$(new_home 0 debug)
start_monitor "$home" debug /debug
wait_for listening 10
"$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null
wait_for '[ -s "$W/debug.out" ]' 5
kill -INT "$monitor"
stop_monitor_wait
check_eq "exit code after SIGINT" 0 "$rc"
check_grep "trace of the offer" "***  Ankommender Ruf: SI: 1, Add-SI: 0, Source-EAZ: 5" \
    "$home/Rufwacht.trc"
check_grep "trace of the number" "     Tel-Nr: 0891234, Info: " "$home/Rufwacht.trc"

# --- No driver: the message after 31 ticks, the name released -----------------
home=$(new_home 0 ohne)
ISDNSIM_SOCKET=$W/no-such-exchange.sock start_monitor "$home" ohne
stop_monitor_wait
check_eq "exit code without driver" 0 "$rc"
check_grep "message without driver" "Fataler Fehler: Probleme !" "$W/ohne.err"
check_grep "message without driver" "Das Programm wird beendet." "$W/ohne.err"
check_grep "rufzeige after the end" "Rufzeige: Wenn man den Rufwacht" <("$B/rufzeige" 2>&1)

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
