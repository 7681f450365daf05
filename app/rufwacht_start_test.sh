#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The start as a user meets it: --help and --version answer and end without
# the monitor, also without a desktop; a start without a desktop, or with
# one that does not answer, says so in German and ends with status 1 (not
# Qt's abort); the files with the user's contacts and calls are written
# with mode 0600, older ones readable by others narrowed. Runs inside
# scripts/test-world (no DISPLAY, no WAYLAND_DISPLAY).
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"

# run NAME ARGS...: rufwacht without QT_QPA_PLATFORM in an empty home,
# bounded; output in $W/NAME.out and .err, the status in rc.
run() {
    local name=$1
    shift
    mkdir -p "$W/$name-home"
    env -u QT_QPA_PLATFORM RUFWACHT_HOME="$W/$name-home/" timeout 20 "$@" \
        >"$W/$name.out" 2>"$W/$name.err"
    rc=$?
    [ -z "$(ls -A "$W/$name-home")" ] || fail "$name: files were written: $(ls -A "$W/$name-home")"
}

# --- --help and --version -----------------------------------------------------
for args in "--help" "DEBUG --help -iconic"; do
    run help "$B/rufwacht" $args
    check_eq "status of rufwacht $args" 0 "$rc"
    check_eq "standard error of rufwacht $args" "" "$(cat "$W/help.err")"
    for word in "-iconic" "DEBUG" "NOLARGE" "--version" "DISPLAY, WAYLAND_DISPLAY" \
        "QT_QPA_PLATFORM" "RUFWACHT_HOME" "RUFWACHT_LINE" "RUFWACHT_MSGBOX=print" \
        "~/.local/share/rufwacht" "Rufwacht.dat" "Rufwacht.Act" "Rufwacht.tel" "Rufwacht.trc" \
        "Rufwacht.ini" "normale Größe"; do
        check_grep "usage of rufwacht $args" "$word" "$W/help.out"
    done
done
run version "$B/rufwacht" --version
check_eq "status of --version" 0 "$rc"
[[ "$(head -1 "$W/version.out")" =~ ^rufwacht\ \(Rufwacht\)\ [0-9]+\.[0-9]+ ]] ||
    fail "version line: $(head -1 "$W/version.out")"

# --- No desktop ---------------------------------------------------------------
run none "$B/rufwacht" DEBUG
check_eq "status without a desktop" 1 "$rc"
check_eq "message without a desktop" \
    "rufwacht braucht einen Desktop, aber weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt." \
    "$(cat "$W/none.err")"
check_eq "standard output without a desktop" "" "$(cat "$W/none.out")"

# An X display nobody serves (neither its socket file nor its abstract
# socket exists).
n=$((RANDOM % 5000 + 1000))
while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix; do
    n=$((n + 1))
done
run unanswered env DISPLAY=":$n" "$B/rufwacht"
check_eq "status with a display that does not answer" 1 "$rc"
check_eq "message with a display that does not answer" \
    "rufwacht braucht einen Desktop, aber keiner antwortet (DISPLAY=:$n)." \
    "$(tail -1 "$W/unanswered.err")"

# A Wayland display is tried first, then X11: with neither answering, the
# message names what was tried.
run nowayland env WAYLAND_DISPLAY="$W/no-wayland" "$B/rufwacht"
check_eq "status with a Wayland display that does not answer" 1 "$rc"
check_eq "message with a Wayland display that does not answer" \
    "rufwacht braucht einen Desktop, aber keiner antwortet (WAYLAND_DISPLAY=$W/no-wayland)." \
    "$(tail -1 "$W/nowayland.err")"

run platform env QT_QPA_PLATFORM=keine "$B/rufwacht"
check_eq "status with an unknown platform" 1 "$rc"
check_eq "message with an unknown platform" \
    "rufwacht braucht einen Desktop, aber QT_QPA_PLATFORM=keine lässt sich nicht starten." \
    "$(tail -1 "$W/platform.err")"

# --- The modes of the data files ----------------------------------------------
"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5
# one_call NAME NUMBER: rufwacht DEBUG on home, one unanswered call from
# NUMBER listed (its output in $W/NAME.out and .err), then ended.
one_call() {
    RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" DEBUG >"$W/$1.out" 2>"$W/$1.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for '"$B/isdnsim" status 2>/dev/null | grep -q "listen info"' 10
    check_eq "call" unanswered "$("$B/isdnsim" call "$2" --ring 1)"
    wait_for '[ -s "$W/'"$1"'.out" ]' 5
    kill -INT "$monitor"
    wait_end "$monitor" 10
}
home=$W/modes/
mkdir -p "$home"
printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n0891234|Meier|0|0\r\n' \
    >"$home/Rufwacht.dat"
# An action file of the older format, which the start converts and saves.
printf '# 0 0 1 0 24 0\r\n0891234|/bin/true\r\n' >"$home/Rufwacht.Act"
printf 'alte Zeile\r\n' >"$home/Rufwacht.tel"
printf 'alter Ablauf\r\n' >"$home/Rufwacht.trc"
chmod 0644 "$home"/Rufwacht.*
one_call modes 0891234
for f in Rufwacht.dat Rufwacht.Act Rufwacht.tel Rufwacht.trc; do
    check_eq "mode of $f" 600 "$(stat -c %a "$home/$f")"
done
check_grep "call log kept its old line" "alte Zeile" "$home/Rufwacht.tel"
check_grep "call logged" "Meier" "$home/Rufwacht.tel"
check_grep "trace written" "Tel-Nr: 0891234" "$home/Rufwacht.trc"
check_grep "action file converted" "0891234|/bin/true|0" "$home/Rufwacht.Act"

# A home without files: every file is born with mode 0600.
home=$W/fresh/
mkdir -p "$home"
one_call fresh 0401111
for f in Rufwacht.dat Rufwacht.tel Rufwacht.trc; do
    check_eq "mode of a new $f" 600 "$(stat -c %a "$home/$f" 2>&1)"
done

if [ "$nFehler" -ne 0 ]; then
    for f in "$W"/*.out "$W"/*.err; do echo "--- $f"; cat "$f"; done >&2
    exit 1
fi
echo "all checks passed"
