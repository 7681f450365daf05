#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench_rufwacht_tag: the monitor's memory after a day of calls beside a
# minimal Qt 6 Widgets window with a list (start_bench_qt_window), on a
# private Xvfb without a window manager, on the simulated line. The monitor
# holds a directory of 300 entries in every form ("089 1234", "+49...",
# "0049...", wildcards); 40 calls follow, known and unknown callers of the
# own country and of others, so the number comparison and the place of
# unknown callers (the place table of the own country, made by the helper
# rufwacht-orte in a process of its own at the first unknown caller) are
# used as on a working day. Prints
# the resident memory of the window, of the monitor before its first unknown
# caller and after the day, and the ratio the goal names (within 1.5 times
# the window). Prints figures, asserts nothing. Runs in a test world (make
# bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
home=$W/tag-home/
mkdir -p "$home"
. "$B/rufwacht-bench-lib.sh"
start_xvfb
start_isdnsim

awk 'BEGIN {
    printf "# 0 0 -1 1 1 1023 0\r\n$6 1\r\n"
    for (i = 0; i < 300; i++) {
        n = 1000000 + i * 37
        if (i % 5 == 0) printf "089 %d|Anrufer %d|0|0\r\n", n, i
        else if (i % 5 == 1) printf "+49 30 %d|Anrufer %d|0|0\r\n", n, i
        else if (i % 5 == 2) printf "0049441%d|Anrufer %d|0|0\r\n", n, i
        else if (i % 5 == 3) printf "0711%d*|Bereich %d|0|0\r\n", int(n / 1000), i
        else printf "0221%d|Anrufer %d|0|0\r\n", n, i
    }
}' >"$home/Rufwacht.dat"

kb() { grep VmRSS "/proc/$1/status" | awk '{print $2}'; }

"$B/start_bench_probe" "Qt-Fenster" 2000 "$B/start_bench_qt_window" >"$W/qt.txt" 2>/dev/null
read -r _ _ qtKb <"$W/qt.txt"
echo "minimal Qt window with a list: $qtKb kB resident"

: >"$W/zeilen.txt"
# A cache of its own: the first unknown caller has the table made.
export XDG_CACHE_HOME=$W/tag-cache
rm -rf "$XDG_CACHE_HOME"
RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/zeilen.txt" 2>/dev/null &
monitor=$!
pids+=($monitor)
for _ in $(seq 400); do
    "$B/isdnsim" status 2>/dev/null | grep -q "listen info" && break
    sleep 0.05
done

# One call; waits for its list line and for the line to be idle again.
anruf() {
    local nLines
    nLines=$(wc -l <"$W/zeilen.txt")
    "$B/isdnsim" call "$1" --ring 1 >/dev/null 2>&1
    for _ in $(seq 1000); do
        [ "$(wc -l <"$W/zeilen.txt")" -gt "$nLines" ] && break
        sleep 0.01
    done
    sleep 0.5
}

# Known callers first: the monitor as it is before its first unknown caller.
anruf 0891000000
anruf 0301000037
sleep 1
vorher=$(kb $monitor)
echo "rufwacht after 2 known callers: $vorher kB resident"
for i in $(seq 38); do
    case $((i % 6)) in
        0) nummer=0891$((i * 101)) ;;                # unknown, Munich
        1) nummer=0301000$((37 * (i % 27) + 0)) ;;  # known in "+49 30" form
        2) nummer=0043151$((10000 + i)) ;;          # unknown, Vienna
        3) nummer=071110$((i % 10)) ;;              # a wildcard entry
        4) nummer=0170$((1000000 + i)) ;;           # unknown, mobile
        *) nummer=0221$((1000000 + 37 * (i % 300))) ;;
    esac
    anruf "$nummer"
done
sleep 1
nachher=$(kb $monitor)
echo "rufwacht after a day of 40 calls: $nachher kB resident," \
    "$(awk -v a="$nachher" -v b="$vorher" 'BEGIN {printf "%.1f", (a - b) / 1024}') MB more than before" \
    "the first unknown caller;" \
    "$(awk -v a="$nachher" -v b="$qtKb" 'BEGIN {printf "%.2f", a / b}') x the Qt window (goal 1.5)"
echo "list lines: $(wc -l <"$W/zeilen.txt")"
table=$XDG_CACHE_HOME/rufwacht/orte-49.txt
if [ -f "$table" ]; then
    echo "place table of the own country: $(($(stat -c %s "$table") / 1024)) kB," \
        "$(grep -c '^O ' "$table") ranges of places, $(grep -c '^L ' "$table") of countries"
else
    echo "no place table (rufwacht-orte missing?)"
fi
if grep -q geocoding "/proc/$monitor/maps"; then echo "libgeocoding is mapped in the monitor"; fi
