# SPDX-License-Identifier: GPL-3.0-or-later
# Shared prelude of the benchmark scripts (sourced from beside them in the
# build's bin directory, not run; needs B and W): the children a benchmark
# starts go into pids and are ended at its end; a private Xvfb; isdnsim.
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
}
trap cleanup EXIT

# start_xvfb: a private Xvfb without a window manager, DISPLAY and
# QT_QPA_PLATFORM set for it; without Xvfb the benchmark ends, skipped.
start_xvfb() {
    command -v Xvfb >/dev/null || {
        echo "no Xvfb: skipped"
        exit 0
    }
    rm -f "$W/display"
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp -noreset 5>"$W/display" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do [ -s "$W/display" ] && break; sleep 0.05; done
    export DISPLAY=:$(cat "$W/display") QT_QPA_PLATFORM=xcb
}

# start_isdnsim ARGS...: `isdnsim serve ARGS`, back once it answers.
start_isdnsim() {
    "$B/isdnsim" serve "$@" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do "$B/isdnsim" status >/dev/null 2>&1 && break; sleep 0.05; done
}
