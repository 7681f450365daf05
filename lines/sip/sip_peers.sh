# SPDX-License-Identifier: GPL-3.0-or-later
# Shared helpers of the SIP line's script test and benchmark (sourced, not
# run; needs W and fail from scripts/test-lib.sh or the caller): a real
# kamailio on 127.0.0.1 as the registrar, and sipp as a caller and as a
# second telephone.

# sip_registrar PORT PHONE2 [PASSWORD]: kamailio on UDP and TCP of PORT in
# $W/kamailio, the account rufwacht (with digest authentication when a
# password is given), each call to it forked to a second telephone on
# PHONE2 (a branch there ends after a second while none answers); it logs
# "REGISTER <contact> expires=N" for each registration it takes. Its pid
# in registrar.
sip_registrar() {
    local reg=$1 phone2=$2 password=${3:-} k=$W/kamailio auth=""
    mkdir -p "$k/db"
    local modules="tm sl pv maxfwd textops siputils xlog usrloc registrar corex"
    if [ -n "$password" ]; then
        modules="db_text auth auth_db $modules"
        printf 'table_name(string) table_version(int)\nsubscriber:7\n' >"$k/db/version"
        printf 'id(int,auto) username(string) domain(string) password(string) ha1(string,null) ha1b(string,null)\n1:rufwacht:127.0.0.1:%s::\n' \
            "$password" >"$k/db/subscriber"
        auth='if (!www_authenticate("127.0.0.1", "subscriber")) { www_challenge("127.0.0.1", "0"); exit; }'
    fi
    {
        printf '#!KAMAILIO\ndebug=2\nlog_stderror=yes\nchildren=2\ntcp_children=2\nauto_aliases=no\n'
        printf 'listen=udp:127.0.0.1:%s\nlisten=tcp:127.0.0.1:%s\n' "$reg" "$reg"
        printf 'mpath="/usr/lib/x86_64-linux-gnu/kamailio/modules/"\n'
        for m in $modules; do
            printf 'loadmodule "%s.so"\n' "$m"
        done
        if [ -n "$password" ]; then
            printf 'modparam("auth_db", "db_url", "text://%s/db")\n' "$k"
            printf 'modparam("auth_db", "calculate_ha1", yes)\nmodparam("auth_db", "password_column", "password")\nmodparam("auth_db", "use_domain", 0)\n'
        fi
        cat <<CFG
modparam("usrloc", "db_mode", 0)
modparam("tm", "fr_timer", 1000)
request_route {
  if (is_method("REGISTER")) {
    $auth
    xlog("L_ERR", "REGISTER \$ct expires=\$hdr(Expires)\n"); save("location"); exit;
  }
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
    registrar=$!
    local i
    for ((i = 0; i < 200; i++)); do
        (exec 3<>/dev/tcp/127.0.0.1/"$reg") 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}

# sip_call NAME FROM EXTRA END PORT: a caller through the registrar on
# PORT, an INVITE to the own number 4930123455 with the From and extra
# header lines given, then CANCEL after 1.5 s (END cancel), or the refusal
# awaited and acknowledged (END 603); sipp's exit status.
sip_call() { # name, From, extra header lines ("" for none), cancel|603, registrar port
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
            # The CANCEL's 200 and the INVITE's 487 may come in either order.
            printf '<recv response="200" optional="true"/>\n<recv response="487" timeout="5000"/>\n'
            printf '<send><![CDATA[\nACK sip:4930123455@[remote_ip]:[remote_port] SIP/2.0\n%s\n%s\nCSeq: 1 ACK\nMax-Forwards: 70\nContent-Length: 0\n\n]]></send>\n' \
                "$via" "$common"
        fi
        printf '</scenario>\n'
    } >"$W/$1.xml"
    sipp "127.0.0.1:$5" -sf "$W/$1.xml" -m 1 -i 127.0.0.1 -p "$(free_port)" -nostdin \
        -timeout 20s -timeout_error -trace_err -error_file "$W/$1.err" -trace_msg \
        -message_file "$W/$1.msg" >"$W/$1.sipp" 2>&1
}
# sip_second_phone PORT: the second telephone, rung with the fork; it rings
# until it is cancelled (exit status 0 then).
sip_second_phone() {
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
    sipp -sf "$W/phone2.xml" -m 1 -i 127.0.0.1 -p "$1" -nostdin -timeout 30s -timeout_error \
        -trace_err -error_file "$W/phone2.err" 127.0.0.1:9 >"$W/phone2.sipp" 2>&1
}


# sip_sent_us NAME: when the call NAME sent its INVITE, in microseconds
# since 1970 (from sipp's message log).
sip_sent_us() {
    local t
    t=$(grep -m1 -- '^-\{20,\} ' "$W/$1.msg" | awk '{print $2, $3}')
    [ -n "$t" ] && echo $(($(date -d "${t%.*}" +%s) * 1000000 + 10#${t##*.}))
}

# sip_keyring PASSWORD: the desktop's keyring on the test's bus
# (gnome-keyring-daemon, its login keyring unlocked, in $W/keyring-data),
# holding the SIP telephone's password under Rufwacht's entry "sip"; its
# pid in keyring. False when the keyring cannot be had.
sip_keyring() {
    command -v gnome-keyring-daemon >/dev/null && command -v secret-tool >/dev/null || return 1
    mkdir -p "$W/keyring-data/keyrings"
    printf '[keyring]\ndisplay-name=login\nctime=0\nmtime=0\nlock-on-idle=false\nlock-after=false\n' \
        >"$W/keyring-data/keyrings/login.keyring"
    echo login >"$W/keyring-data/keyrings/default"
    export XDG_DATA_HOME=$W/keyring-data
    gnome-keyring-daemon --unlock --components=secrets --foreground </dev/null >/dev/null 2>&1 &
    keyring=$!
    local i
    for ((i = 0; i < 100; i++)); do
        dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.GetNameOwner string:org.freedesktop.secrets >/dev/null 2>&1 && break
        sleep 0.05
    done
    printf '%s' "$1" | secret-tool store --label=Rufwacht server org.rufwacht.Rufwacht user sip \
        type plaintext
}
