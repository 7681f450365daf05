# SPDX-License-Identifier: GPL-3.0-or-later
# A private Wayland desktop for the script tests (sourced after test-lib.sh,
# inside scripts/test-world): Debian's sway on its headless backend with the
# pixman renderer, and readers of the windows the way a desktop's task list
# sees them, through sway's own tree (swaymsg -t get_tree).
#
#   start_sway       exports WAYLAND_DISPLAY (an absolute path), SWAYSOCK and
#                    QT_QPA_PLATFORM=wayland, unsets DISPLAY; returns 77
#                    (skip) without sway, swaymsg, Qt's Wayland platform or
#                    python3, 1 when it does not start
#
# sway refuses to run as root: where the test runs as root (CI), sway runs
# as the unprivileged user nobody, in a runtime folder of its own outside
# the test's world (which nobody may not enter); root reaches its socket.
# The compositor honours activation tokens (focus_on_window_activation
# focus), as the large desktops do: a window activated with a valid token
# gets the focus, one without stays where it is.
sway_pids=()
sway_dir=
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    stop_sway
    wait 2>/dev/null
}

stop_sway() {
    local p
    for p in "${sway_pids[@]}"; do kill "$p" 2>/dev/null; done
    sway_pids=()
    [ -n "$sway_dir" ] && rm -rf "$sway_dir"
    sway_dir=
}

qt_wayland_plugin() {
    local d
    for d in /usr/lib/*/qt6/plugins/platforms /usr/lib/qt6/plugins/platforms; do
        [ -e "$d/libqwayland-generic.so" ] && return 0
    done
    return 1
}

start_sway() {
    command -v sway >/dev/null && command -v swaymsg >/dev/null &&
        command -v python3 >/dev/null && qt_wayland_plugin || {
        echo "no sway, swaymsg, python3 or Qt's Wayland platform: skipped"
        return 77
    }
    sway_dir=$(mktemp -d "${TMPDIR:-/tmp}/rufwacht-sway.XXXXXX") || return 1
    mkdir -p "$sway_dir/run" "$sway_dir/home"
    chmod 700 "$sway_dir/run"
    cat >"$sway_dir/config" <<'CFG'
output HEADLESS-1 resolution 1280x800 position 0 0
focus_on_window_activation focus
default_border normal
for_window [app_id=".*"] floating enable
CFG
    local run_as=()
    if [ "$(id -u)" -eq 0 ]; then
        chown -R nobody: "$sway_dir" 2>/dev/null || chown -R 65534:65534 "$sway_dir"
        chmod 755 "$sway_dir"
        run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
    env -i PATH="$PATH" HOME="$sway_dir/home" XDG_RUNTIME_DIR="$sway_dir/run" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        WLR_HEADLESS_OUTPUTS=1 "${run_as[@]}" sway -c "$sway_dir/config" \
        >"${RUFWACHT_TEST_WORLD:-$PWD}/sway.log" 2>&1 &
    sway_pids+=($!)
    wait_for 'ls "$sway_dir"/run/sway-ipc.*.sock >/dev/null 2>&1 && ls "$sway_dir"/run/wayland-* >/dev/null 2>&1' 15 || {
        cat "${RUFWACHT_TEST_WORLD:-$PWD}/sway.log" >&2
        return 1
    }
    SWAYSOCK=$(ls "$sway_dir"/run/sway-ipc.*.sock | head -n1)
    WAYLAND_DISPLAY=$(ls "$sway_dir"/run/wayland-* | grep -v '\.lock$' | head -n1)
    export SWAYSOCK WAYLAND_DISPLAY
    export QT_QPA_PLATFORM=wayland
    unset DISPLAY
    wait_for 'swaymsg -t get_outputs >/dev/null 2>&1' 10 || return 1
}

# The windows of sway's tree, one a line: app_id, visible, focused, urgent,
# title (tab separated); the title last, as it may hold blanks.
sway_windows() {
    swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
def walk(n):
    if n.get("type") in ("con", "floating_con") and n.get("pid"):
        print("\t".join([str(n.get("app_id")), str(n.get("visible")).lower(),
                         str(n.get("focused")).lower(), str(n.get("urgent")).lower(),
                         n.get("name") or ""]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}

# sway_window TITLE: the line of the window with that title, or nothing.
sway_window() { sway_windows | awk -F '\t' -v t="$1" '$5 == t'; }
# sway_has TITLE FIELD VALUE: the window is there and its field (app_id,
# visible, focused, urgent) has that value.
sway_has() {
    local n
    case $2 in app_id) n=1 ;; visible) n=2 ;; focused) n=3 ;; urgent) n=4 ;; esac
    [ "$(sway_window "$1" | cut -f"$n")" = "$3" ]
}
# The title of the focused window, or nothing.
sway_focused_title() { sway_windows | awk -F '\t' '$3 == "true" { print $5 }'; }
