#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The monitor's icon in the notification area on a private desktop (Xvfb
# with the window manager named as the argument, else openbox): a
# StatusNotifierWatcher in Python (testing/fake_tray_host.py) answers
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
need_python_dbus

start_desktop "${1:-openbox}" || exit $?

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

start_tray_host || exit 1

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
