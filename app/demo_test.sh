#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# make demo without a display, for a given duration: the demo starts its own
# exchange, the monitor runs offscreen and prints each new list line, the
# end of the duration is a normal end (status 0) with the data file written
# and a screenshot saved, and the exchange is gone afterwards; started from
# another folder, its files go beside the programs. Runs inside
# scripts/test-world.
set -u
B=${RUFWACHT_BIN_DIR:?}
S=${RUFWACHT_SOURCE_DIR:?}
. "$S/scripts/test-lib.sh"

home=$PWD/demo-home/
env -u DISPLAY -u WAYLAND_DISPLAY RUFWACHT_HOME="$home" RUFWACHT_SCREENSHOT="$PWD/demo.png" \
    DEMO_SECONDS=8 DEMO_CALL_SECONDS=0.5 bash "$S/scripts/demo" "$B" >demo.out 2>demo.err
rc=$?

# first_three FILE: the first three list lines the demo printed.
first_three() { grep -E '[0-9]{2}:[0-9]{2}  [0-9]{2}\.[0-9]{2}\.[0-9]{2}$' "$1" | head -3; }
# check_first_three FILE WHAT: a named, an unknown and a refused caller are
# the demo's first three calls.
check_first_three() {
    mapfile -t lines < <(first_three "$1")
    [[ "${lines[0]:-}" =~ ^0891234567-\>1\ @1\ +Meier\ M ]] || fail "$2: first call [${lines[0]:-}]"
    [[ "${lines[1]:-}" =~ ^04012345678-\>2\ @1\ +\<Anrufer\ unbekannt\> ]] ||
        fail "$2: second call, an unknown caller [${lines[1]:-}]"
    [[ "${lines[2]:-}" =~ ^069555123(-\>[0-9])?\ @1\ X\ +Vertreter ]] ||
        fail "$2: third call, a refused caller [${lines[2]:-}]"
}

[ "$rc" -eq 0 ] || fail "status after the duration: $rc"
check_first_three demo.out "demo"
[ "$(head -c 8 demo.png 2>/dev/null | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ] ||
    fail "no screenshot"
[ -s "$home/Rufwacht.dat" ] || fail "no data file"
"$B/isdnsim" status >/dev/null 2>&1 && fail "the demo's exchange still runs"

# Started from a folder without build/ and without RUFWACHT_HOME or
# RUFWACHT_SCREENSHOT: data files and picture go beside the programs' folder.
mkdir -p neu/bin anderswo
ln -s "$B/rufwacht" "$B/isdnsim" neu/bin/
(cd anderswo && env -u DISPLAY -u WAYLAND_DISPLAY -u RUFWACHT_HOME -u RUFWACHT_SCREENSHOT \
    DEMO_SECONDS=2 DEMO_CALL_SECONDS=0.5 bash "$S/scripts/demo" ../neu/bin >../neu.out 2>&1) ||
    fail "status of the run from another folder"
[ -s neu/demo.png ] || fail "no screenshot beside the programs' folder"
[ -s neu/demo-home/Rufwacht.dat ] || fail "no data file beside the programs' folder"
[ -z "$(ls anderswo)" ] || fail "the demo left files in the folder it was started from"

# DEMO_LINE=callmonitor: the same demo calls through the router call monitor.
env -u DISPLAY -u WAYLAND_DISPLAY RUFWACHT_HOME="$PWD/cm-home/" RUFWACHT_SCREENSHOT="$PWD/cm.png" \
    DEMO_LINE=callmonitor DEMO_SECONDS=8 DEMO_CALL_SECONDS=0.5 bash "$S/scripts/demo" "$B" \
    >cm.out 2>cm.err || fail "status of the demo on the call monitor line"
check_first_three cm.out "demo on the call monitor line"
grep -q 'router call monitor on 127.0.0.1:' cm.out || fail "the call monitor demo does not say its line"
"$B/isdnsim" status >/dev/null 2>&1 && fail "the call monitor demo's exchange still runs"

if [ "$nFehler" -ne 0 ]; then
    echo "--- demo output" >&2
    cat demo.out demo.err neu.out cm.out cm.err >&2
    exit 1
fi
echo "all checks passed"
