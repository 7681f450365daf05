# Shared helpers of the script tests (sourced, not run): a failure counter,
# fail, wait_for with a bounded wait, checks, posting to a window, a free port.
nFehler=0

# fail TEXT...: report one failed check and count it; the test goes on.
fail() {
    echo "FAIL: $*" >&2
    nFehler=$((nFehler + 1))
}

# wait_for CONDITION SECONDS: evaluate CONDITION every 50 ms until it holds
# (0) or SECONDS have passed (a failed check, 1).
wait_for() {
    local i
    for ((i = 0; i < $2 * 20; i++)); do
        eval "$1" && return 0
        sleep 0.05
    done
    fail "timed out waiting for: $1"
    return 1
}

# check_eq WHAT EXPECTED ACTUAL and check_grep WHAT TEXT FILE: one check
# each, reported by fail with what was found.
check_eq() { # what expected actual
    [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
check_grep() { # what pattern file
    grep -qF -- "$2" "$3" || { fail "$1: [$2] not in $3"; sed 's/^/    /' "$3" >&2; }
}

# post NAME ID: WM_COMMAND with ID to the window that owns the bus name.
post() { # bus name, command id
    dbus-send --session --type=method_call --dest="$1" / org.rufwacht.Window.PostMessage \
        uint32:273 uint32:"$2" array:byte: || fail "posting $2 to $1"
}

# free_port: a TCP port nothing on this machine uses now.
free_port() {
    local p
    while :; do
        p=$((20000 + RANDOM % 40000))
        grep -qi ":$(printf %04X "$p") " /proc/net/tcp || { echo "$p"; return; }
    done
}
