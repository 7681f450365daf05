#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitor's icon in the notification area on a private desktop (Xvfb
# with the window manager named as the argument, else openbox): a
# StatusNotifierWatcher written here (Python with python3-dbus) answers
# IsStatusNotifierHostRegistered with true on the test's session bus, as a
# panel's tray host does; the real rufwacht
# registers its StatusNotifierItem with it, and the test reads the item's
# tooltip and menu (com.canonical.dbusmenu) as the panel would, clicks
# "Anzeigen" and checks the last calls and F8. Runs inside scripts/test-world;
# skipped (77) without Xvfb, the window manager or python3-dbus.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "${RUFWACHT_SOURCE_DIR:?}/scripts/desktop-lib.sh"
PY=/usr/bin/python3
"$PY" -c 'import dbus, dbus.service, dbus.mainloop.glib; from gi.repository import GLib' 2>/dev/null || {
    echo "no python3-dbus or python3-gi: skipped"
    exit 77
}

start_desktop "${1:-openbox}" || exit $?

# The watcher: records every item that registers, one service name a line.
cat >"$W/watcher.py" <<'PY'
import sys
import dbus
import dbus.service
import dbus.mainloop.glib
from gi.repository import GLib

IFACE = "org.kde.StatusNotifierWatcher"


class Watcher(dbus.service.Object):
    def __init__(self, bus, out):
        super().__init__(bus, "/StatusNotifierWatcher")
        self.out = out
        self.items = []

    @dbus.service.method(IFACE, in_signature="s", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        # An item names its bus name, or its object path on the sender.
        name = service if not service.startswith("/") else sender
        self.items.append(name)
        with open(self.out, "a") as f:
            f.write(name + "\n")
        self.StatusNotifierItemRegistered(name)

    @dbus.service.method(IFACE, in_signature="s")
    def RegisterStatusNotifierHost(self, service):
        pass

    @dbus.service.signal(IFACE, signature="s")
    def StatusNotifierItemRegistered(self, service):
        pass

    # The description names the properties too: a client that reads them
    # through an interface proxy (as Qt does) looks them up there first.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, out_signature="s")
    def Introspect(self):
        return """<node>
 <interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
 </interface>
 <interface name="org.freedesktop.DBus.Properties">
  <method name="Get"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="GetAll"><arg type="s" direction="in"/><arg type="a{sv}" direction="out"/></method>
 </interface>
</node>"""

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, iface, prop):
        return self.GetAll(iface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, iface):
        return {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
        }


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
watcher = Watcher(bus, sys.argv[1])
name = dbus.service.BusName(IFACE, bus)
open(sys.argv[1] + ".ready", "w").close()
GLib.MainLoop().run()
PY

# The panel's side: the item's tooltip, its menu's labels (top level, in
# order), and a click on the item whose label is given.
cat >"$W/panel.py" <<'PY'
import sys
import dbus

bus = dbus.SessionBus()
service, what = sys.argv[1], sys.argv[2]
item = bus.get_object(service, "/StatusNotifierItem")
props = dbus.Interface(item, dbus.PROPERTIES_IFACE)
if what == "title":
    print(str(props.Get("org.kde.StatusNotifierItem", "Title")))
    sys.exit(0)
if what == "tooltip":
    tip = props.Get("org.kde.StatusNotifierItem", "ToolTip")
    print(str(tip[2]) + "|" + str(tip[3]))
    sys.exit(0)
menu_path = props.Get("org.kde.StatusNotifierItem", "Menu")
menu = dbus.Interface(bus.get_object(service, menu_path), "com.canonical.dbusmenu")
menu.AboutToShow(0)
_, layout = menu.GetLayout(0, -1, [])
entries = []
for child in layout[2]:
    cid, cprops = int(child[0]), child[1]
    if cprops.get("type") == "separator":
        entries.append((cid, "-"))
    elif cprops.get("visible", True):
        entries.append((cid, str(cprops.get("label", ""))))
if what == "menu":
    for _, label in entries:
        print(label)
elif what == "click":
    for cid, label in entries:
        if label == sys.argv[3]:
            menu.Event(cid, "clicked", dbus.Int32(0, variant_level=1), dbus.UInt32(0))
            break
    else:
        sys.exit(1)
PY

"$PY" "$W/watcher.py" "$W/items" >"$W/watcher.log" 2>&1 &
pids+=($!)
wait_for '[ -e "$W/items.ready" ]' 10 || exit 1

"$B/isdnsim" serve >"$W/isdnsim.log" 2>&1 &
pids+=($!)
wait_for '"$B/isdnsim" status >/dev/null 2>&1' 5 || exit 1

home=$W/home/
mkdir -p "$home"
printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 0\r\n$3 -1 -1 0 0\r\n' >"$home/Rufwacht.dat"
printf '$4 0\r\n$5 0\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n' >>"$home/Rufwacht.dat"
RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" >"$W/monitor.out" 2>"$W/monitor.err" &
monitor=$!
pids+=("$monitor")

wait_for '[ -s "$W/items" ]' 10 || { cat "$W/monitor.err" "$W/watcher.log" >&2; exit 1; }
item=$(head -1 "$W/items")
panel() { "$PY" "$W/panel.py" "$item" "$@" 2>>"$W/panel.err"; }

wait_for '"$B/isdnsim" status 2>/dev/null | grep -q "listen info"' 10
check_eq "menu at start" "Anzeigen|-|Beenden" "$(panel menu | paste -sd'|')"
check_eq "title of the item" Rufwacht "$(panel title)"
[[ "$(panel tooltip)" == *"Simulierte Leitung"* ]] || fail "tooltip without the line: $(panel tooltip)"

# Two calls: the newest line first, each as the list shows it.
"$B/isdnsim" call 0891234 --eaz 5 --ring 1 >/dev/null
"$B/isdnsim" call 040999 --ring 1 >/dev/null
wait_for '[ "$(wc -l <"$W/monitor.out")" -ge 2 ]' 5
mapfile -t zeilen <"$W/monitor.out"
check_eq "menu after two calls" "Anzeigen|-|${zeilen[1]}|${zeilen[0]}|-|Beenden" "$(panel menu | paste -sd'|')"
[[ "$(panel tooltip)" == *"Anruf von 040999"* ]] || fail "tooltip without the last call: $(panel tooltip)"

# "Anzeigen" restores the minimised window.
win=$(find_client Rufwacht)
if [ -n "$win" ]; then
    xdotool windowminimize "$win" 2>/dev/null
    wait_for 'wm_state "$win" | grep -q Iconic' 5
    panel click Anzeigen || fail "no item Anzeigen"
    wait_for 'wm_state "$win" | grep -q Normal' 5
else
    fail "no window Rufwacht"
fi

# F8 empties the list and the menu's calls.
dbus-send --session --type=method_call --dest=org.rufwacht.Monitor / org.rufwacht.Window.PostMessage \
    uint32:273 uint32:127 array:byte:
wait_for '[ "$(panel menu | paste -sd"|")" == "Anzeigen|-|Beenden" ]' 5

# "Beenden" ends the monitor.
panel click Beenden || fail "no item Beenden"
wait_for '! kill -0 '"$monitor"' 2>/dev/null' 10

# On the router's line the tooltip follows the line's state: away, then
# connected once a call monitor listens.
port=$(free_port)
: >"$W/items"
RUFWACHT_HOME=$home RUFWACHT_LINE=callmonitor:127.0.0.1:$port "$B/rufwacht" >"$W/router.out" 2>"$W/router.err" &
monitor=$!
pids+=("$monitor")
wait_for '[ -s "$W/items" ]' 10 || { cat "$W/router.err" >&2; exit 1; }
item=$(head -1 "$W/items")
wait_for '[[ "$(panel tooltip)" == *"Keine Verbindung zu 127.0.0.1:$port"* ]]' 10 ||
    fail "tooltip without the router away: $(panel tooltip)"
"$PY" -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen(1)
c, _ = s.accept()
time.sleep(60)
' "$port" &
pids+=($!)
wait_for '[[ "$(panel tooltip)" == *"Verbunden mit 127.0.0.1:$port"* ]]' 30 ||
    fail "tooltip without the router connected: $(panel tooltip)"
panel click Beenden || fail "no item Beenden"
wait_for '! kill -0 '"$monitor"' 2>/dev/null' 10

[ "$nFehler" -eq 0 ] && echo "tray_desktop: passed" || echo "tray_desktop: $nFehler failed"
exit $((nFehler > 0))
