#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real rufwacht (offscreen, on the test world's private bus) on the SIP
# extension line, registered at a real kamailio on 127.0.0.1 with the
# password from the desktop's keyring, the registrar forking every call to
# a second telephone, with sipp as the callers and as that
# telephone: a named caller (list line, log, 4711, DDE, the action with
# $R), an unknown one, a withheld one, and a refused one, who gets 603
# Decline while the second telephone stops ringing. Runs inside
# scripts/test-world; skipped without kamailio or sipp.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
. "$RUFWACHT_SOURCE_DIR/lines/sip/sip_peers.sh"
command -v sipp >/dev/null && [ -x /usr/sbin/kamailio ] || { echo "no kamailio or sipp"; exit 77; }

reg=$(free_port)
phone2=$(free_port)
k=$W/kamailio
# The telephone's password comes from the desktop's keyring, as the
# program reads it; without a keyring the account has none.
password=geheim
sip_keyring "$password" || password=""
[ -n "${keyring:-}" ] && pids+=("$keyring")
sip_registrar "$reg" "$phone2" "$password" || fail "kamailio did not start"
pids+=("$registrar")

# The data directory; 0301111 is refused.
home=$(monitor_home sip)

start_receiver
RUFWACHT_LINE=sip:rufwacht@127.0.0.1:$reg RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" \
    >"$W/sip.out" 2>"$W/sip.err" &
monitor=$!
pids+=("$monitor")
wait_for 'grep -q "REGISTER <sip:rufwacht@.* expires=300" "$k/log"' 20
wait_for dde_up 10
advise_number 4 advise

# Each call waits for its list line before the next comes.
sip_call named '"Meier" <sip:0891234@127.0.0.1>' "" cancel "$reg" || fail "named caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 1 ]' 5
sip_call unknown '<sip:040999@127.0.0.1>' "P-Asserted-Identity: <tel:040999>
" cancel "$reg" || fail "unknown caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 2 ]' 5
sip_call withheld '"Anonymous" <sip:anonymous@anonymous.invalid>' "Privacy: id
" cancel "$reg" || fail "withheld caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 3 ]' 5
# The refused caller: 603 at once, and the forked second telephone is
# cancelled.
sip_second_phone "$phone2" &
phone=$!
pids+=("$phone")
sleep 0.2
sip_call refused '<sip:0301111@127.0.0.1>' "" 603 "$reg" || fail "refused caller did not get 603: sipp $?"
wait_end "$phone" 10
wait "$phone" || fail "the second telephone was not cancelled"
wait_for '[ "$(lines "$W/sip.out")" -ge 4 ]' 5

mapfile -t zeilen <"$W/sip.out"
[ ${#zeilen[@]} -ge 4 ] || zeilen+=("" "" "" "")
check_eq "line 1" "$(printf '%-24s %-24s ' '0891234->5 @1' Meier)" "${zeilen[0]:0:50}"
check_eq "line 2" "$(printf '%-24s %-24s ' '040999->5 @1' '<Anrufer unbekannt>')" "${zeilen[1]:0:50}"
check_eq "line 3" "$(printf '%-24s ' '<unbekannt>->5 @1')" "${zeilen[2]:0:25}"
check_eq "line 4" "$(printf '%-24s %-24s ' '0301111->5 @1 X' Vertreter)" "${zeilen[3]:0:50}"
for i in 0 1 3; do check_grep "log line $i" "${zeilen[$i]}" "$home/Rufwacht.tel"; done
check_known_and_unknown 2 sip sip

# Ending the program ends the registration at the registrar.
kill -INT "$monitor"
wait_end "$monitor" 10
check_grep "un-REGISTER at the end" "expires=0" "$k/log"
[ "$nFehler" -eq 0 ] || exit 1
