#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The kit on a real X server (a private Xvfb, Qt's xcb platform) rather than
# the offscreen one: the main window's menu in one row, the logical dpi in the
# metrics, the list box; then the monitor itself, whose debug trace, when its
# file cannot be opened, goes to the "ISDN-Meldungen" window of the kit and
# not to standard error. Runs inside scripts/test-world; skipped (77) without
# Xvfb or xwininfo.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

command -v Xvfb >/dev/null && command -v xwininfo >/dev/null || {
    echo "no Xvfb or xwininfo: skipped"
    exit 77
}
Xvfb -displayfd 5 -nolisten tcp -noreset 5>"$W/display" >/dev/null 2>&1 &
pids+=($!)
wait_for '[ -s "$W/display" ]' 10 || exit 1
export DISPLAY=:$(cat "$W/display")
export QT_QPA_PLATFORM=xcb

# Window titles on the X server, one a line.
titles() { xwininfo -root -tree | sed -n 's/^ *0x[0-9a-f]* "\(.*\)": .*/\1/p'; }

# --- The kit's own tests that depend on the platform --------------------------
"$B/platform_qt_tests" \
    --gtest_filter='zAppFrame.TheMainWindowsMenuShowsAllItemsInOneRow:zApp.LogicalDpiReachesTheMetrics:zListBox.*' \
    >"$W/kit.out" 2>&1 || {
    fail "kit tests on the X server"
    sed 's/^/    /' "$W/kit.out" >&2
}

# --- The monitor: its trace console is the kit's window -----------------------
"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5
listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }

run_monitor() { # name, arguments; the trace file cannot be opened
    local home=$W/$1/
    mkdir -p "$home/Rufwacht.trc"
    RUFWACHT_HOME=$home "$B/rufwacht" "${@:2}" >"$W/$1.out" 2>"$W/$1.err" &
    monitor=$!
    pids+=("$monitor")
}
stop_monitor() {
    kill -TERM "$monitor"
    wait "$monitor"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "rufwacht ended with $rc"
}

run_monitor debug /debug
wait_for 'titles | grep -qx "Rufwacht"' 10
wait_for listening 10
wait_for 'titles | grep -qx "ISDN-Meldungen"' 5
"$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null
sleep 0.5
stop_monitor
grep -q "Ankommender Ruf" "$W/debug.err" && fail "the trace went to standard error"

# Without the debug switch there is no trace and no console window.
run_monitor plain
wait_for 'titles | grep -qx "Rufwacht"' 10
wait_for listening 10
titles | grep -qx "ISDN-Meldungen" && fail "a console window without /debug"
stop_monitor

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
