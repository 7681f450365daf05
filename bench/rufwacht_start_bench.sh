#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench_rufwacht_start: the monitor's start-up beside a minimal Qt 6 Widgets
# window with a list (start_bench_qt_window), on a private Xvfb without a
# window manager, on the simulated line: the time from the program's start
# until its window is mapped (start_bench_probe), with an empty, a 100,000
# and a 1,000,000-entry caller directory, the resident memory when the
# window is mapped and a second later, and the ratios the goals name (the
# window within 1.3 times the minimal window's time; with 1,000,000
# entries within 1.5 times the empty start). Medians of 9 runs each.
# Prints figures, asserts nothing. Runs in a test world (make bench).
set -u
B=$(dirname "$(readlink -f "$0")")
W=${RUFWACHT_TEST_WORLD:-$(mktemp -d)}
. "$B/rufwacht-bench-lib.sh"
start_xvfb
start_isdnsim

# A data directory with n entries (a quarter of them wildcards).
directory() {
    local dir=$W/home-$1/
    mkdir -p "$dir"
    awk -v n="$1" 'BEGIN {
        printf "# 0 0 -1 1 1 1023 0\r\n$6 1\r\n"
        for (i = 0; i < n; i++)
            if (i % 4 == 3) printf "0%d*|Bereich %d|0|0\r\n", 3000000 + i, i
            else printf "0%d|Anrufer %d|0|0\r\n", 300000000 + i * 7, i
    }' >"$dir/Rufwacht.dat"
    echo "$dir"
}

# Median of the first, second and third columns of 9 probe lines.
median() {
    sort -n -k"$1" | awk -v k="$1" '{a[NR] = $k} END {print a[int((NR + 1) / 2)]}'
}

# Runs the probe 9 times; prints "ms rss_shown_kB rss_later_kB" medians.
measure() {
    local out=$W/probe.txt i
    : >"$out"
    for i in $(seq 9); do "$@" >>"$out" 2>/dev/null; done
    echo "$(median 1 <"$out") $(median 2 <"$out") $(median 3 <"$out")"
}

qt=$(measure "$B/start_bench_probe" "Qt-Fenster" 1000 "$B/start_bench_qt_window")
read -r qtMs qtKb qtKbLater <<<"$qt"
echo "minimal Qt window with a list: shown after $qtMs ms, $qtKb kB resident ($qtKbLater kB a second later)"
emptyMs=
for n in 0 100000 1000000; do
    home=$(directory $n)
    r=$(RUFWACHT_HOME=$home measure "$B/start_bench_probe" "Rufwacht" 1000 "$B/rufwacht")
    read -r ms kb kbLater <<<"$r"
    [ -z "$emptyMs" ] && emptyMs=$ms
    echo "rufwacht, $n directory entries: shown after $ms ms," \
        "$(awk -v a="$ms" -v b="$qtMs" 'BEGIN {printf "%.2f", a / b}') x the Qt window," \
        "$(awk -v a="$ms" -v b="$emptyMs" 'BEGIN {printf "%.2f", a / b}') x the empty start;" \
        "$kb kB resident ($kbLater kB a second later)"
done
