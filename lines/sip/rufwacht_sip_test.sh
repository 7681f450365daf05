#!/usr/bin/env bash
# The real rufwacht (offscreen, on the test world's private bus) on the SIP
# extension line, registered at a real kamailio on 127.0.0.1 that forks
# every call to a second telephone, with sipp as the callers and as that
# telephone: a named caller (list line, log, 4711, DDE, the action with
# $R), an unknown one, a withheld one, and a refused one, who gets 603
# Decline while the second telephone stops ringing. Runs inside
# scripts/test-world; skipped without kamailio or sipp.
set -u
B=${RUFWACHT_BIN_DIR:?}
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
command -v sipp >/dev/null && [ -x /usr/sbin/kamailio ] || { echo "no kamailio or sipp"; exit 77; }

lines() { wc -l <"$1"; }
dde_up() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetNameOwner string:org.rufwacht.DDE.Rufwacht >/dev/null 2>&1
}
hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
puffer() { # number, EAZ byte (hex), SI text: the 4711 buffer as the receiver prints it
    local n=${#1} s
    s="$(hex "$1")$(printf ' 00%.0s' $(seq $((40 - n))))"
    s="$s $2 00 00 00 00 $(hex "$3")$(printf ' 00%.0s' $(seq $((15 - ${#3}))))"
    echo "273 4711 $s"
}

# The registrar: the account rufwacht without a password (this world has
# no keyring to hand the line one), each call to it forked to the second
# telephone.
reg=$(free_port)
phone2=$(free_port)
k=$W/kamailio
mkdir -p "$k"
{
    printf '#!KAMAILIO\ndebug=2\nlog_stderror=yes\nchildren=2\ntcp_children=2\nauto_aliases=no\n'
    printf 'listen=udp:127.0.0.1:%s\nlisten=tcp:127.0.0.1:%s\n' "$reg" "$reg"
    printf 'mpath="/usr/lib/x86_64-linux-gnu/kamailio/modules/"\n'
    for m in tm sl pv maxfwd textops siputils xlog usrloc registrar corex; do
        printf 'loadmodule "%s.so"\n' "$m"
    done
    cat <<CFG
modparam("usrloc", "db_mode", 0)
# A branch to the second telephone while it is not there ends after a second.
modparam("tm", "fr_timer", 1000)
request_route {
  if (is_method("REGISTER")) { xlog("L_ERR", "REGISTER \$ct expires=\$hdr(Expires)\n"); save("location"); exit; }
  if (is_method("CANCEL")) { if (t_check_trans()) t_relay(); exit; }
  if (has_totag()) { if (is_method("ACK") && t_check_trans()) t_relay(); exit; }
  if (is_method("INVITE")) {
    \$ru = "sip:rufwacht@127.0.0.1";
    if (!lookup("location")) { sl_send_reply("404", "Not Found"); exit; }
    append_branch("sip:phone2@127.0.0.1:$phone2");
    t_relay(); exit;
  }
  sl_send_reply("405", "Method Not Allowed");
}
CFG
} >"$k/kamailio.cfg"
/usr/sbin/kamailio -DD -E -f "$k/kamailio.cfg" -m 32 -M 8 -Y "$k" -P "$k/pid" >"$k/log" 2>&1 &
pids+=($!)
wait_for '(exec 3<>/dev/tcp/127.0.0.1/'"$reg"') 2>/dev/null' 10

# A caller: an INVITE to the own number 4930123455 with the From and extra
# header lines given, then CANCEL after a while, or the refusal awaited
# and acknowledged.
caller() { # name, From, extra header lines ("" for none), cancel|603
    local via="Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-[call_number]"
    local common="From: $2;tag=[pid]x
To: <sip:4930123455@[remote_ip]>
Call-ID: [call_id]"
    {
        printf '<?xml version="1.0" encoding="ISO-8859-1" ?>\n<scenario name="%s">\n' "$1"
        printf '<send retrans="500"><![CDATA[\nINVITE sip:4930123455@[remote_ip]:[remote_port] SIP/2.0\n'
        printf '%s\n%s\nCSeq: 1 INVITE\nContact: <sip:c@[local_ip]:[local_port]>\nMax-Forwards: 70\n%sContent-Length: 0\n\n]]></send>\n' \
            "$via" "$common" "$3"
        printf '<recv response="100" optional="true"/>\n'
        if [ "$4" = 603 ]; then
            # A 180 and the refusal may overtake each other in the proxy.
            printf '<recv response="180" optional="true"/>\n<recv response="180" optional="true"/>\n'
            printf '<recv response="603" timeout="15000"/>\n'
            printf '<send><![CDATA[\nACK sip:4930123455@[remote_ip]:[remote_port] SIP/2.0\n%s\nFrom: %s;tag=[pid]x\n[last_To:]\nCall-ID: [call_id]\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n' \
                "$via" "$2"
        else
            printf '<recv response="180" timeout="5000"/>\n<pause milliseconds="1500"/>\n'
            printf '<send><![CDATA[\nCANCEL sip:4930123455@[remote_ip]:[remote_port] SIP/2.0\n%s\n%s\nCSeq: 1 CANCEL\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n' \
                "$via" "$common"
            printf '<recv response="200"/>\n<recv response="487" timeout="5000"/>\n'
            printf '<send><![CDATA[\nACK sip:4930123455@[remote_ip]:[remote_port] SIP/2.0\n%s\n%s\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n' \
                "$via" "$common"
        fi
        printf '</scenario>\n'
    } >"$W/$1.xml"
    sipp "127.0.0.1:$reg" -sf "$W/$1.xml" -m 1 -i 127.0.0.1 -p "$(free_port)" -nostdin \
        -timeout 20s -timeout_error -trace_err -error_file "$W/$1.err" >"$W/$1.sipp" 2>&1
}
# The second telephone: rung with the fork, it rings until it is cancelled.
second_phone() {
    cat >"$W/phone2.xml" <<'XML'
<?xml version="1.0" encoding="ISO-8859-1" ?>
<scenario name="phone2">
<recv request="INVITE"/>
<send><![CDATA[
SIP/2.0 180 Ringing
[last_Via:]
[last_From:]
[last_To:];tag=[pid]p2
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
<recv request="CANCEL" timeout="15000"/>
<send><![CDATA[
SIP/2.0 200 OK
[last_Via:]
[last_From:]
[last_To:]
[last_Call-ID:]
[last_CSeq:]
Content-Length: 0

]]></send>
<send><![CDATA[
SIP/2.0 487 Request Terminated
[last_Via:]
[last_From:]
[last_To:];tag=[pid]p2
[last_Call-ID:]
CSeq: 1 INVITE
Content-Length: 0

]]></send>
<recv request="ACK" timeout="5000"/>
</scenario>
XML
    sipp -sf "$W/phone2.xml" -m 1 -i 127.0.0.1 -p "$phone2" -nostdin -timeout 30s -timeout_error \
        -trace_err -error_file "$W/phone2.err" 127.0.0.1:9 >"$W/phone2.sipp" 2>&1
}

# A data directory with settings and directory; the action writes its
# arguments; 0301111 is refused.
home=$W/sip/
mkdir -p "$home"
printf '# 0 0 -1 1 1 1023 1\r\n$0 Rufwacht\r\n$1 Rufnummer\r\n$2 1\r\n$3 -1 -1 0 0\r\n' \
    >"$home/Rufwacht.dat"
printf '$4 0\r\n$5 0\r\n$6 1\r\n$7 9\r\n0891234|Meier|0|0\r\n0301111|Vertreter|0|1\r\n' \
    >>"$home/Rufwacht.dat"
printf '#!/bin/sh\necho "$@" >> %s/aktion.txt\n' "$home" >"$home/aktion.sh"
chmod +x "$home/aktion.sh"
printf '# 0 0 1 0 24 0\r\nandere||0\r\n0891234|%s/aktion.sh --von $R|0\r\n' "$home" \
    >"$home/Rufwacht.Act"

"$B/wachtempfaenger" >"$W/empfang.txt" 2>/dev/null &
pids+=($!)
wait_for 'dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetNameOwner string:org.rufwacht.WachtEventHandler >/dev/null 2>&1' 5
RUFWACHT_LINE=sip:rufwacht@127.0.0.1:$reg RUFWACHT_HOME=$home RUFWACHT_ECHO=1 "$B/rufwacht" \
    >"$W/sip.out" 2>"$W/sip.err" &
monitor=$!
pids+=("$monitor")
wait_for 'grep -q "REGISTER <sip:rufwacht@.* expires=300" "$k/log"' 20
wait_for dde_up 10
advise_number 4 advise

# Each call waits for its list line before the next comes.
caller named '"Meier" <sip:0891234@127.0.0.1>' "" cancel || fail "named caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 1 ]' 5
caller unknown '<sip:040999@127.0.0.1>' "P-Asserted-Identity: <tel:040999>
" cancel || fail "unknown caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 2 ]' 5
caller withheld '"Anonymous" <sip:anonymous@anonymous.invalid>' "Privacy: id
" cancel || fail "withheld caller: sipp $?"
wait_for '[ "$(lines "$W/sip.out")" -ge 3 ]' 5
# The refused caller: 603 at once, and the forked second telephone is
# cancelled.
second_phone &
phone=$!
pids+=("$phone")
sleep 0.2
caller refused '<sip:0301111@127.0.0.1>' "" 603 || fail "refused caller did not get 603: sipp $?"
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
wait_for '[ "$(lines "$W/empfang.txt")" -ge 2 ]' 5
check_eq "4711 of call 1" "$(puffer 0891234 35 1)" "$(sed -n 1p "$W/empfang.txt")"
check_eq "4711 of call 2" "$(puffer 040999 35 1)" "$(sed -n 2p "$W/empfang.txt")"
wait_end "$advise" 20
check_grep "hot link" "0891234->5" "$W/advise.txt"
check_grep "hot link" "040999->5" "$W/advise.txt"
wait_for '[ -s "$home/aktion.txt" ]' 5
check_eq "action arguments" "--von 0891234" "$(cat "$home/aktion.txt")"
grep -q "Fataler Fehler" "$W/sip.err" && fail "a message box on the sip line"

# Ending the program ends the registration at the registrar.
kill -INT "$monitor"
wait_end "$monitor" 10
check_grep "un-REGISTER at the end" "expires=0" "$k/log"
[ "$nFehler" -eq 0 ] || exit 1
