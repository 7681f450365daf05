# Shared helpers of the script tests (sourced, not run): a failure counter,
# fail, and wait_for with a bounded wait.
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
