#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A test that ends without stopping the exchange it started leaves no
# exchange behind: the test world ends whatever the test left running. The
# world also hands on the test's exit status and standard input.
set -u
world="$RUFWACHT_SOURCE_DIR/scripts/test-world"
fail() {
    echo "$*" >&2
    exit 1
}

pidfile="$PWD/exchange.pid"
"$world" bash -c '"$RUFWACHT_BIN_DIR/isdnsim" serve >/dev/null 2>&1 & echo $! >"$1"; sleep 0.3' _ "$pidfile" ||
    fail "the inner test failed"
pid=$(cat "$pidfile")
[ -n "$pid" ] || fail "the inner test started no exchange"
stat=$(ps -o stat= -p "$pid")
case "$stat" in
    "" | Z*) ;;
    *) fail "exchange $pid still runs after its test ended" ;;
esac

"$world" bash -c 'exit 3'
[ $? -eq 3 ] || fail "the test's exit status is lost"
[ "$(echo hallo | "$world" cat)" = hallo ] || fail "the test's standard input is lost"
echo ok
