#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitor on a real Wayland compositor: Debian's sway, headless, read
# through its tree (app id, visible, focused) the way a task list sees the
# windows. A fake tray host (a StatusNotifierWatcher in Python,
# testing/fake_tray_host.py) stands on the test's bus, so that the tray is
# the window's icon: a start with -iconic, the invisible mode and the icon actions 0, 1 and 2 of a call
# go to the tray and back; rufzeige and the tray hand on activation tokens
# that a launcher (wayland_token) got from the compositor; a modal dialog
# comes back above its owner when the owner is focused. Without a tray host
# a start with -iconic leaves the window as it is. Runs inside
# scripts/test-world; skipped (77) without sway, Qt's Wayland platform or
# python3-dbus.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "${RUFWACHT_SOURCE_DIR:?}/scripts/sway-lib.sh"
need_python_dbus
start_sway || exit $?

# The panel's side of an item: its tooltip's title; the distinct pictures
# it shows within some seconds (the ringing frames) and the last one; a
# click, with an activation token first where one is given.
cat >"$W/panel.py" <<'PY'
import hashlib
import sys
import time
import dbus

bus = dbus.SessionBus()
service, what = sys.argv[1], sys.argv[2]
item = bus.get_object(service, "/StatusNotifierItem")
props = dbus.Interface(item, dbus.PROPERTIES_IFACE)
SNI = "org.kde.StatusNotifierItem"


def picture():
    pixmaps = props.Get(SNI, "IconPixmap")
    return hashlib.md5(b"".join(bytes(p[2]) for p in pixmaps)).hexdigest()[:12]


if what == "title":
    print(str(props.Get(SNI, "ToolTip")[2]).split("\n")[0])
elif what == "picture":
    print(picture())
elif what == "frames":
    seen, last, end = set(), None, time.time() + float(sys.argv[3])
    while time.time() < end:
        last = picture()
        seen.add(last)
        time.sleep(0.04)
    print(len(seen), last)
elif what == "click":
    sni = dbus.Interface(item, SNI)
    if len(sys.argv) > 3:
        sni.ProvideXdgActivationToken(sys.argv[3])
    sni.Activate(0, 0)
PY

# The notification server: records each notification's id and summary,
# and, asked through its own test interface, sends an activation token and
# then the action, as a server does for a click.
cat >"$W/notifier.py" <<'PY'
import sys
import dbus
import dbus.service
import dbus.mainloop.glib
from gi.repository import GLib

IFACE = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, out):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.out = out
        self.next_id = 0

    @dbus.service.method(IFACE, out_signature="as")
    def GetCapabilities(self):
        return ["actions", "body"]

    @dbus.service.method(IFACE, out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "rufwacht", "1", "1.2")

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        self.next_id += 1
        with open(self.out, "a") as f:
            f.write("%d\t%s\n" % (self.next_id, summary))
        return self.next_id

    @dbus.service.method(IFACE, in_signature="u")
    def CloseNotification(self, nid):
        pass

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, action):
        pass

    @dbus.service.signal(IFACE, signature="us")
    def ActivationToken(self, nid, token):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.method("org.rufwacht.Test", in_signature="uss")
    def Click(self, nid, action, token):
        self.ActivationToken(nid, token)
        self.ActionInvoked(nid, action)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
server = Server(bus, sys.argv[1])
name = dbus.service.BusName(IFACE, bus)
open(sys.argv[1] + ".ready", "w").close()
GLib.MainLoop().run()
PY
: >"$W/notes"
"$PY" "$W/notifier.py" "$W/notes" >"$W/notifier.log" 2>&1 &
pids+=($!)
wait_for '[ -e "$W/notes.ready" ]' 10 || exit 1
# click ACTION TOKEN: the newest notification's action, the token first.
click() {
    dbus-send --session --type=method_call --dest=org.freedesktop.Notifications \
        /org/freedesktop/Notifications org.rufwacht.Test.Click \
        uint32:"$(tail -n1 "$W/notes" | cut -f1)" string:"$1" string:"$2"
}

listening() { "$B/isdnsim" status 2>/dev/null | grep -q "listen info"; }
"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5 || exit 1

# new_home NAME ALERTING: a data directory whose directory names 0891234
# "Meier", with the called EAZ shown; ALERTING is the action file's header
# (icon action, invisible, colours, blinking, display ticks, LED).
new_home() {
    local home=$W/$1/
    mkdir -p "$home"
    printf '# 0 0 -1 1 0 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n$3 -1 -1 7 8\r\n' \
        >"$home/Rufwacht.dat"
    printf '$4 0\r\n$5 0\r\n$6 0\r\n$7 9\r\n0891234|Meier|0|0\r\n' >>"$home/Rufwacht.dat"
    printf '# %s\r\n' "$2" >"$home/Rufwacht.Act"
    echo "$home"
}
# start_monitor HOME NAME ARGS...: the monitor on its own choice of platform
# (WAYLAND_DISPLAY is set, QT_QPA_PLATFORM is not); its tray item, where a
# host runs, in item.
start_monitor() {
    : >"$W/items"
    env -u QT_QPA_PLATFORM RUFWACHT_HOME=$1 "$B/rufwacht" "${@:3}" >"$W/$2.out" 2>"$W/$2.err" &
    monitor=$!
    pids+=("$monitor")
    wait_for listening 10
    item=
    if [ -e "$W/items.ready" ]; then
        wait_for '[ -s "$W/items" ]' 10 && item=$(head -n1 "$W/items")
    fi
}
stop_monitor() {
    kill -TERM "$monitor"
    wait "$monitor"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "rufwacht ended with $rc: $(cat "$W/$1.err")"
    wait_for '! listening' 10
    wait_for '[ -z "$(sway_window Rufwacht)$(sway_window "$ruf_titel")" ]' 5
}
ring() { "$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null 2>&1 & }
panel() { "$PY" "$W/panel.py" "$item" "$@"; }
mapped() { [ -n "$(sway_window "$1")" ]; }
# unmapped_for TITLE: no window with that title shows for a second.
unmapped_for() {
    local i
    for ((i = 0; i < 20; i++)); do
        mapped "$1" && return 1
        sleep 0.05
    done
    return 0
}
ruf_titel="Anruf von: Meier->5"

# --- Without a tray host, -iconic leaves the window as it is ----------------
home=$(new_home nohost "0 0 0 0 12 0")
start_monitor "$home" nohost -iconic
wait_for 'mapped Rufwacht' 10 || fail "without a tray host the window is hidden"
stop_monitor nohost
# Nor does a call in invisible mode map the window: the notification tells.
home=$(new_home nohost-invisible "0 1 0 0 12 0")
start_monitor "$home" nohost-invisible -iconic
ring
wait_for 'grep -q "Anruf von Meier" "$W/notes"' 10 || fail "invisible without a tray host: no notification"
unmapped_for "$ruf_titel" && unmapped_for Rufwacht || fail "invisible without a tray host: the call maps the window"
stop_monitor nohost-invisible

start_tray_host || exit 1

# --- A normal start: the window named by the desktop entry, with the focus --
home=$(new_home normal "0 0 0 0 12 0")
start_monitor "$home" normal
wait_for 'mapped Rufwacht' 10
check_eq "the window's app id" org.rufwacht.Rufwacht "$(sway_window Rufwacht | cut -f1)"
wait_for 'sway_has Rufwacht focused true' 5 || fail "the window has no focus at the start"

# A modal dialog comes back above its owner, focused, when the owner is.
post org.rufwacht.Monitor 900
wait_for '[ -n "$(sway_focused_title)" ] && [ "$(sway_focused_title)" != Rufwacht ]' 10
dialog=$(sway_focused_title)
swaymsg "[title=\"^Rufwacht\$\"] focus" >/dev/null
wait_for '[ "$(sway_focused_title)" = "$dialog" ]' 5 ||
    fail "the dialog [$dialog] is not focused again after its owner was: $(sway_windows)"
swaymsg "[title=\"^$dialog\$\"] kill" >/dev/null
wait_for '! mapped "$dialog"' 5

# rufzeige brings a window on another workspace back with the launcher's
# token; without one the compositor leaves the focus where it is.
swaymsg workspace 2 >/dev/null
wait_for 'sway_has Rufwacht visible false' 5
"$B/rufzeige" >/dev/null 2>&1
sleep 0.5 # a focus given without a token would show by now
sway_has Rufwacht focused false || fail "rufzeige without a token moved the focus"
token=$("$B/wayland_token") || fail "no activation token from the compositor"
XDG_ACTIVATION_TOKEN=$token "$B/rufzeige" >/dev/null 2>&1
wait_for 'sway_has Rufwacht focused true && sway_has Rufwacht visible true' 5 ||
    fail "rufzeige with a token: not shown with the focus: $(sway_windows)"

# The notification's "Anzeigen" does the same with the server's token.
swaymsg workspace 2 >/dev/null
wait_for 'sway_has Rufwacht visible false' 5
: >"$W/notes"
ring
wait_for 'grep -q "Anruf von Meier" "$W/notes"' 10 || fail "no notification for the call"
click default "$("$B/wayland_token")"
wait_for 'sway_has "$ruf_titel" focused true || sway_has Rufwacht focused true' 5 ||
    fail "the notification's Anzeigen: not shown with the focus: $(sway_windows)"

# And the tray's click with the host's token.
swaymsg workspace 2 >/dev/null
wait_for '[ -z "$(sway_focused_title)" ]' 5
panel click "$("$B/wayland_token")"
wait_for 'sway_has "$ruf_titel" focused true || sway_has Rufwacht focused true' 5 ||
    fail "the tray's click: not shown with the focus: $(sway_windows)"
stop_monitor normal

# --- -iconic: the tray is the icon, it rings, the tray's click shows --------
home=$(new_home iconic "0 0 0 0 12 0")
start_monitor "$home" iconic -iconic
unmapped_for Rufwacht || fail "-iconic: the window maps at the start"
picture100=$(panel picture)
ring
wait_for '[ "$(panel title)" = "$ruf_titel" ]' 10 || fail "-iconic: the tray names no caller"
read -r frames last < <(panel frames 2.5)
check_eq "-iconic: ringing frames seen in the tray" 4 "$frames"
check_eq "-iconic: the tray's picture after the alert" "$picture100" "$last"
mapped "$ruf_titel" || mapped Rufwacht && fail "-iconic: a call maps the window with icon action 0"
panel click "$("$B/wayland_token")"
wait_for 'mapped "$ruf_titel" || mapped Rufwacht' 5 || fail "-iconic: the tray's click shows nothing"
stop_monitor iconic

# --- Invisible mode: hidden, the tray rings for a call, hidden after it ------
home=$(new_home invisible "0 1 0 0 12 0")
start_monitor "$home" invisible -iconic
unmapped_for Rufwacht || fail "invisible: the window maps at the start"
ring
wait_for '[ "$(panel title)" = "$ruf_titel" ]' 10 || fail "invisible: the tray names no caller"
read -r frames last < <(panel frames 2.5)
check_eq "invisible: ringing frames seen in the tray" 4 "$frames"
unmapped_for "$ruf_titel" && unmapped_for Rufwacht || fail "invisible: the window maps for a call"
XDG_ACTIVATION_TOKEN=$("$B/wayland_token") "$B/rufzeige" >/dev/null 2>&1
wait_for 'sway_has "$ruf_titel" focused true || sway_has Rufwacht focused true' 5 ||
    fail "invisible: rufzeige does not show the window: $(sway_windows)"
stop_monitor invisible

# --- Icon actions 1 and 2: a call brings the window back; 2 returns it ------
for aktion in 1 2; do
    home=$(new_home aktion$aktion "$aktion 0 0 0 12 0")
    start_monitor "$home" aktion$aktion -iconic
    unmapped_for Rufwacht || fail "icon action $aktion: the window maps at the start"
    ring
    wait_for 'mapped "$ruf_titel" || mapped Rufwacht' 10 || fail "icon action $aktion: not restored"
    if [ $aktion = 2 ]; then
        wait_for '! mapped "$ruf_titel" && ! mapped Rufwacht' 10 ||
            fail "icon action 2: not back in the tray after the alert"
        wait_for '[ "$(panel title)" = "$ruf_titel" ]' 5 || fail "icon action 2: the tray names no caller"
    else
        sleep 2.2 # the alert's end
        mapped "$ruf_titel" || mapped Rufwacht || fail "icon action 1: back in the tray after the alert"
    fi
    stop_monitor aktion$aktion
done

[ -n "${RUFWACHT_WAYLAND_PICTURE:-}" ] && command -v grim >/dev/null && grim "$RUFWACHT_WAYLAND_PICTURE"
[ "$nFehler" -eq 0 ] || exit 1
echo "the monitor on sway: ok"
