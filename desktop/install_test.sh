#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed tree: cmake --install into a temporary DESTDIR puts the
# programs in bin and every driver under <libdir>/rufwacht/<name>/; the
# installed rufwacht starts from there, finds the simulated line's driver
# and keeps its files in the test's XDG_DATA_HOME (or in its own folder when
# that already holds Rufwacht.dat); the desktop entry and the metainfo
# validate; the manual pages, compressed, format without warnings (the
# packages have a test of their own). Runs inside scripts/test-world.
# Arguments: the build folder, the prefix and the library folder
# (CMAKE_INSTALL_PREFIX, CMAKE_INSTALL_LIBDIR).
set -u
BUILD=${1:?}
PREFIX=${2:?}
LIBDIR=${3:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
D=$W/dest
DESTDIR=$D cmake --install "$BUILD" >"$W/install.log" 2>&1 || fail "cmake --install: $(tail -3 "$W/install.log")"
U=$D$PREFIX
L=$U/$LIBDIR/rufwacht

# --- The layout -------------------------------------------------------------
for p in rufwacht rufzeige isdnsim capidump rufdde; do
    [ -x "$U/bin/$p" ] || fail "bin/$p missing"
done
for f in sim/CAPI.DLL sim/CAPI20.DLL callmonitor/CAPI.DLL capi20/CAPI.DLL mqtt/CAPI.DLL; do
    [ -f "$L/$f" ] || fail "$LIBDIR/rufwacht/$f missing"
done
[ -x "$U/libexec/rufwacht/rufwacht-capi20" ] || fail "libexec/rufwacht/rufwacht-capi20 missing"
if [ -x "$BUILD/bin/rufwacht-orte" ]; then
    [ -x "$U/libexec/rufwacht/rufwacht-orte" ] || fail "libexec/rufwacht/rufwacht-orte missing"
fi
libs_in_bin=$(find "$U/bin" -type f \( -name '*.so*' -o -name '*.DLL' \) | wc -l)
[ "$libs_in_bin" -eq 0 ] || fail "libraries in bin: $(ls "$U/bin")"
[ -f "$U/share/applications/org.rufwacht.Rufwacht.desktop" ] || fail "desktop entry missing"
[ -f "$U/share/metainfo/org.rufwacht.Rufwacht.metainfo.xml" ] || fail "metainfo missing"
for s in 16 32 48 256; do
    icon=$U/share/icons/hicolor/${s}x${s}/apps/org.rufwacht.Rufwacht.png
    [ -f "$icon" ] || { fail "icon ${s}x${s} missing"; continue; }
    file "$icon" | grep -q "PNG image data, $s x $s" || fail "icon ${s}x${s}: $(file -b "$icon")"
done

# --- The desktop's files and the manual pages --------------------------------
desktop-file-validate "$U/share/applications/org.rufwacht.Rufwacht.desktop" >"$W/dfv.log" 2>&1 ||
    fail "desktop-file-validate: $(cat "$W/dfv.log")"
appstreamcli validate --no-net "$U/share/metainfo/org.rufwacht.Rufwacht.metainfo.xml" \
    >"$W/asv.log" 2>&1 || fail "appstreamcli validate: $(cat "$W/asv.log")"
for p in rufwacht rufzeige isdnsim capidump rufdde; do
    page=$U/share/man/man1/$p.1.gz
    [ -f "$page" ] || { fail "man page $p missing"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $p: $warnings"
    for section in OPTIONS ENVIRONMENT 'EXIT STATUS'; do
        [ "$p" != rufwacht ] || zgrep -q "^\.SH $section" "$page" || fail "man $p lacks $section"
    done
done
for v in RUFWACHT_HOME RUFWACHT_LINE RUFWACHT_DRIVER_PATH RUFWACHT_LED_FILE RUFWACHT_CLOCK_FILE \
    RUFWACHT_MSGBOX RUFWACHT_ECHO RUFWACHT_SCREENSHOT RUFWACHT_QUERY_SECONDS; do
    zgrep -q "^\.B $v" "$U/share/man/man1/rufwacht.1.gz" || fail "man rufwacht does not name $v"
done

# --- The installed programs run ---------------------------------------------
"$U/bin/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$U/bin/isdnsim" status >/dev/null 2>&1' 5

# run_monitor NAME: the installed monitor without RUFWACHT_HOME, with the
# test's own data home; one call, then SIGINT ends it as "Beenden" does.
run_monitor() {
    env -u RUFWACHT_HOME -u RUFWACHT_DRIVER_PATH XDG_DATA_HOME="$W/$1" RUFWACHT_ECHO=1 \
        "$U/bin/rufwacht" >"$W/$1.out" 2>"$W/$1.err" &
    local m=$!
    pids+=("$m")
    wait_for '"$U/bin/isdnsim" status 2>/dev/null | grep -q "listen info"' 10
    local outcome
    outcome=$("$U/bin/isdnsim" call 0891234 --eaz 5 --ring 1)
    [ "$outcome" == unanswered ] || fail "$1: the call was $outcome"
    local out=$W/$1.out
    wait_for '[ -s "$out" ]' 5
    grep -q '^0891234->5' "$W/$1.out" || fail "$1: no list line: $(cat "$W/$1.out" "$W/$1.err")"
    kill -INT "$m"
    wait_for '! kill -0 '"$m"' 2>/dev/null' 10
}

run_monitor data
[ -f "$W/data/rufwacht/Rufwacht.dat" ] || fail "no Rufwacht.dat in XDG_DATA_HOME/rufwacht"
[ "$(stat -c %a "$W/data/rufwacht")" == 700 ] || fail "data home mode $(stat -c %a "$W/data/rufwacht")"
[ ! -e "$U/bin/Rufwacht.dat" ] || fail "a data file was written beside the installed program"

# A program folder that already holds Rufwacht.dat keeps the files there.
cp "$W/data/rufwacht/Rufwacht.dat" "$U/bin/Rufwacht.dat"
run_monitor carried
[ ! -e "$W/carried/rufwacht" ] || fail "the data home was used although bin holds Rufwacht.dat"
rm -f "$U/bin/Rufwacht.dat"

[ "$nFehler" -eq 0 ] && echo "install_tree: passed" || echo "install_tree: $nFehler failed"
exit $((nFehler > 0))
