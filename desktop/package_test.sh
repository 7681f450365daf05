#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages as a packager checks them: cpack builds them once from
# the build tree; lintian accepts each without an error or a warning and
# finds the hardening flags in its binaries; every installed file is in
# exactly one package, the one of its part, and nothing cmake --install
# puts in place is left out; each part depends on rufwacht of the same
# version and rufwacht recommends or suggests it. Then dpkg installs them
# into a private root (its own database, the host's packages standing in
# for the dependencies): rufwacht alone, a part without rufwacht refused, the
# parts on top, and all of them removed to the last file. rufwacht alone
# starts from that root, shows a call on the simulated and on the
# call-monitor line, runs without the CAPI 2.0 line's package, and its
# window's X11 class is the desktop entry's StartupWMClass.
# Runs inside scripts/test-world. Arguments: the build folder and the
# library folder (CMAKE_INSTALL_LIBDIR).
set -u
BUILD=${1:?}
LIBDIR=${2:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "$RUFWACHT_SOURCE_DIR/scripts/desktop-lib.sh"
S=$RUFWACHT_SOURCE_DIR
version=$(sed -n 's/^project(Rufwacht VERSION \([0-9.]*\).*/\1/p' "$S/CMakeLists.txt")
arch=$(dpkg --print-architecture)

(cd "$BUILD" && cpack -B "$W/pkg" >"$W/cpack.log" 2>&1) || {
    fail "cpack: $(tail -5 "$W/cpack.log")"
    exit 1
}
# The parts: one package each (a line of its own: its driver's folder name).
parts=(capi20 sip)
[ -f "$BUILD/bin/rufwacht-orte" ] && parts+=(nummern)
packages=(rufwacht "${parts[@]/#/rufwacht-}")
deb() { echo "$W/pkg/${1}_${version}_${arch}.deb"; }
for p in "${packages[@]}"; do
    [ -f "$(deb "$p")" ] || { fail "no package $p: $(ls "$W/pkg")"; exit 1; }
done
extra=$(ls "$W/pkg" | grep '\.d\?deb$' | grep -vxF -f <(for p in "${packages[@]}"; do basename "$(deb "$p")"; done))
[ -z "$extra" ] || fail "packages nobody asked for: $extra"

# --- lintian ------------------------------------------------------------------
# No error and no warning; of the hardening tags (info) only the one for a
# binary that calls no function fortify could guard.
for p in "${packages[@]}"; do
    lintian --fail-on error,warning --display-info --tag-display-limit 0 "$(deb "$p")" \
        >"$W/lintian-$p.log" 2>"$W/lintian-$p.err"
    rc=$?
    bad=$(grep -E '^(E|W): |hardening-' "$W/lintian-$p.log" | grep -v 'hardening-no-fortify-functions')
    [ -z "$bad" ] && [ "$rc" -eq 0 ] ||
        fail "lintian $p (status $rc): $bad $(grep -v 'root privileges' "$W/lintian-$p.err")"
done
# The flags reached the build: the monitor calls fortify's checked functions
# and the stack protector's check, and is linked with relro and bind-now.
dpkg-deb -x "$(deb rufwacht)" "$W/flags"
monitor_elf=$W/flags/usr/bin/rufwacht
readelf -W --dyn-syms "$monitor_elf" | grep -v __stack_chk | grep -q ' __[a-z0-9_]*_chk@' ||
    fail "rufwacht uses no fortified function"
readelf -W --dyn-syms "$monitor_elf" | grep -q '__stack_chk_fail' || fail "rufwacht has no stack protector"
readelf -W -l "$monitor_elf" | grep -q GNU_RELRO || fail "rufwacht is linked without relro"
readelf -W -d "$monitor_elf" | grep -q 'FLAGS.*BIND_NOW' || fail "rufwacht is linked without bind-now"

# --- Fields -------------------------------------------------------------------
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
for p in "${parts[@]/#/rufwacht-}"; do
    [[ "$(field "$p" Depends)" == "rufwacht (= $version)"* ]] ||
        fail "$p does not depend on rufwacht (= $version): $(field "$p" Depends)"
    [[ ", $(field rufwacht Recommends), $(field rufwacht Suggests)," == *", $p,"* ]] ||
        fail "rufwacht neither recommends nor suggests $p"
done
main_depends=$(field rufwacht Depends)
for d in libqt6widgets6 libqt6dbus6 fonts-dejavu-core xdg-utils qt6-wayland; do
    [[ "$main_depends" == *"$d"* ]] || fail "rufwacht's Depends lack $d: $main_depends"
done
for lib in libcapi20 libsofia-sip libphonenumber libgeocoding libicu libprotobuf; do
    [[ "$main_depends" != *"$lib"* ]] || fail "rufwacht depends on $lib: $main_depends"
done
[[ "$(field rufwacht-capi20 Depends)" == *libcapi20* ]] || fail "rufwacht-capi20 lacks libcapi20"
[[ "$(field rufwacht-sip Depends)" == *libsofia-sip-ua0* ]] || fail "rufwacht-sip lacks sofia-sip"
[[ " ${parts[*]} " != *" nummern "* || "$(field rufwacht-nummern Depends)" == *libphonenumber* ]] ||
    fail "rufwacht-nummern lacks libphonenumber"
[[ "$main_depends" == *"default-dbus-session-bus | dbus-session-bus"* ]] ||
    fail "rufwacht's session bus: $main_depends"

# --- Every file in the package of its part ---------------------------------
# owner PATH: the package a file belongs in: a line's folder and helper
# go to the line's part where it has one.
owner() {
    local rest
    case $1 in
    usr/share/doc/*) rest=${1#usr/share/doc/} && echo "${rest%%/*}" ;;
    usr/libexec/rufwacht/rufwacht-orte) echo rufwacht-nummern ;;
    usr/"$LIBDIR"/rufwacht/*/* | usr/libexec/rufwacht/rufwacht-*)
        rest=${1#usr/"$LIBDIR"/rufwacht/} rest=${rest#usr/libexec/rufwacht/rufwacht-}
        rest=${rest%%/*}
        if [[ " ${parts[*]} " == *" $rest "* ]]; then echo "rufwacht-$rest"; else echo rufwacht; fi
        ;;
    *) echo rufwacht ;;
    esac
}
: >"$W/packed.txt"
for p in "${packages[@]}"; do
    dpkg-deb --fsys-tarfile "$(deb "$p")" | tar -t | grep -v '/$' | sed 's|^\./||' >"$W/files-$p.txt"
    while read -r f; do
        [[ "$f" == usr/* ]] || fail "$p installs $f outside /usr"
        [ "$(owner "$f")" == "$p" ] || fail "$f is in $p, not in $(owner "$f")"
    done <"$W/files-$p.txt"
    [ -s "$W/files-$p.txt" ] || fail "$p is empty"
    grep -qx "usr/share/doc/$p/copyright" "$W/files-$p.txt" || fail "$p has no copyright"
    cat "$W/files-$p.txt" >>"$W/packed.txt"
done
twice=$(sort "$W/packed.txt" | uniq -d)
[ -z "$twice" ] || fail "files in more than one package: $twice"
DESTDIR=$W/dest cmake --install "$BUILD" --prefix /usr >"$W/install.log" 2>&1 ||
    fail "cmake --install: $(tail -3 "$W/install.log")"
left_out=$(comm -23 <(cd "$W/dest" && find . -type f | sed 's|^\./||' | sort) <(sort "$W/packed.txt"))
[ -z "$left_out" ] || fail "installed but in no package: $left_out"
# The copyright is the source's, the changelog's newest entry this version.
cmp -s "$W/dest/usr/share/doc/rufwacht/copyright" "$S/debian/copyright" || fail "copyright differs"
top=$(zcat "$W/dest/usr/share/doc/rufwacht/changelog.gz" | head -1)
[[ "$top" == "rufwacht ($version) "* ]] || fail "changelog's newest entry is not $version: $top"

# --- Installed into a private root ---------------------------------------
# The host's installed packages stand in for the dependencies; dpkg checks
# ours against them and against each other. dpkg wants root for that; as
# another user the package is only unpacked there.
R=$W/root
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$R/var/lib/dpkg/info" "$R/var/lib/dpkg/updates" "$R/var/lib/dpkg/triggers"
    awk -v RS= -v ORS='\n\n' '!/^Package: rufwacht(-[a-z0-9]+)?\n/' /var/lib/dpkg/status \
        >"$R/var/lib/dpkg/status"
    : >"$R/var/lib/dpkg/available"
    rdpkg() { dpkg --root="$R" --log=/dev/null --no-triggers "$@" >>"$W/dpkg.log" 2>&1; }
    if rdpkg -i "$(deb rufwacht-capi20)"; then
        fail "rufwacht-capi20 installed without rufwacht"
    fi
    rdpkg --purge rufwacht-capi20
    rdpkg -i "$(deb rufwacht)" || fail "rufwacht does not install alone: $(tail -5 "$W/dpkg.log")"
    for p in "${parts[@]/#/rufwacht-}"; do
        rdpkg -i "$(deb "$p")" || fail "$p does not install on rufwacht: $(tail -5 "$W/dpkg.log")"
    done
    if rdpkg -r rufwacht; then
        fail "rufwacht removed while its parts stay"
    fi
    rdpkg --purge "${packages[@]}" || fail "purge: $(tail -5 "$W/dpkg.log")"
    left=$(find "$R/usr" -type f 2>/dev/null)
    [ -z "$left" ] || fail "files left after the purge: $left"
    rdpkg -i "$(deb rufwacht)" || fail "rufwacht does not install again"
else
    echo "not root: dpkg's checks in a private root are left out"
    dpkg-deb -x "$(deb rufwacht)" "$R"
fi

# --- rufwacht alone runs --------------------------------------------------
U=$R/usr
"$U/bin/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
exchange=$!
pids+=("$exchange")
wait_for '"$U/bin/isdnsim" status >/dev/null 2>&1' 5

# run_monitor NAME LINE: the root's monitor on LINE; it is up once EXPR
# holds; then one call must show as its list line, and SIGINT ends it.
run_monitor() { # name, line, ready condition
    env -u RUFWACHT_DRIVER_PATH RUFWACHT_HOME="$W/$1" RUFWACHT_LINE="$2" RUFWACHT_ECHO=1 \
        "$U/bin/rufwacht" >"$W/$1.out" 2>"$W/$1.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for "$3" 10
    "$U/bin/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null
    wait_for 'grep -q "^0891234->5" "$W/'"$1"'.out"' 5 ||
        fail "$1: no list line: $(cat "$W/$1.out" "$W/$1.err")"
    kill -INT "$monitor"
    wait_end "$monitor" 10
}
mkdir -p "$W/sim" "$W/cm" "$W/nocapi"
run_monitor sim sim '"$U/bin/isdnsim" status 2>/dev/null | grep -q "listen info"'
kill "$exchange"
wait_end "$exchange" 5
port=$(free_port)
"$U/bin/isdnsim" serve --callmonitor "$port" >"$W/isdnsim-cm.log" 2>&1 &
pids+=($!)
wait_for '"$U/bin/isdnsim" status >/dev/null 2>&1' 5
run_monitor cm "callmonitor:127.0.0.1:$port" "connected $port"

# Without rufwacht-capi20 the CAPI 2.0 line is missing, not fatal: the
# monitor starts, runs and ends as usual.
env -u RUFWACHT_DRIVER_PATH RUFWACHT_HOME="$W/nocapi" RUFWACHT_LINE=capi20 "$U/bin/rufwacht" \
    >"$W/nocapi.out" 2>"$W/nocapi.err" &
monitor=$!
pids+=("$monitor")
sleep 1
kill -0 "$monitor" 2>/dev/null || fail "without rufwacht-capi20 the monitor ended: $(cat "$W/nocapi.err")"
kill -INT "$monitor"
wait_end "$monitor" 10
wait "$monitor"
check_eq "exit status without rufwacht-capi20" 0 $?

# --- The window's class on X11 is the desktop entry's --------------------
wm_class=$(sed -n 's/^StartupWMClass=//p' "$U/share/applications/org.rufwacht.Rufwacht.desktop")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
start_desktop
case $? in
0)
    RUFWACHT_HOME="$W/sim" RUFWACHT_LINE=sim "$U/bin/rufwacht" >"$W/x11.out" 2>"$W/x11.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for 'find_client Rufwacht >/dev/null' 10
    id=$(find_client Rufwacht)
    class=$(xprop -id "$id" WM_CLASS 2>/dev/null | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
    check_eq "the window's class" "$wm_class" "$class"
    kill -INT "$monitor"
    wait_end "$monitor" 10
    ;;
77) echo "no X server here: the window's class is not checked" ;;
*) fail "the private X server did not start" ;;
esac

[ "$nFehler" -eq 0 ] && echo "package: passed" || echo "package: $nFehler failed"
exit $((nFehler > 0))
