#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-format on small trees: a file that differs from
# .clang-format fails the check and is named, the others are not; in a git
# work tree new files count and ignored ones do not; outside one build*/
# folders are left out; --fix formats what differs; a tree without sources or without .clang-format
# fails rather than passing. Needs clang-format-14 (and git for the git
# tree).
set -u
S=${RUFWACHT_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
. "$S/scripts/test-lib.sh"
W=$(mktemp -d "${TMPDIR:-/tmp}/check-format.XXXXXX")
trap 'rm -rf "$W"' EXIT

good=$'int main() {\n    return 0;\n}'
bad='int  main( ) {return 0;}'

# tree DIR: a .clang-format, a file that matches and one that does not,
# and a build folder with a file that does not.
tree() {
    mkdir -p "$1/src" "$1/build/gen"
    cp "$S/.clang-format" "$1/"
    printf '%s\n' "$good" >"$1/src/gut.cpp"
    printf '%s\n' "$bad" >"$1/src/schlecht.h"
    printf '%s\n' "$bad" >"$1/build/gen/erzeugt.cpp"
}

# check DIR: the check's status in rc, its messages in $W/out.
check() {
    "$S/scripts/check-format" "$1" >"$W/out" 2>&1
    rc=$?
}

tree "$W/plain"
check "$W/plain"
check_eq "status with a file that differs" 1 "$rc"
check_grep "the file that differs" "  src/schlecht.h" "$W/out"
grep -q "gut.cpp\|erzeugt.cpp" "$W/out" && fail "a matching or a build file was named"
"$S/scripts/check-format" --fix "$W/plain" >"$W/out" 2>&1 || fail "status of --fix"
check_eq "the file --fix formatted" "$good" "$(cat "$W/plain/src/schlecht.h")"
check_eq "the build file --fix left alone" "$bad" "$(cat "$W/plain/build/gen/erzeugt.cpp")"
check "$W/plain"
check_eq "status once every file matches" 0 "$rc"

if command -v git >/dev/null; then
    tree "$W/git"
    printf '/build/\n' >"$W/git/.gitignore"
    git -C "$W/git" init -q
    git -C "$W/git" add src/gut.cpp .gitignore
    check "$W/git"
    check_eq "status in a git tree with a new file that differs" 1 "$rc"
    check_grep "the new file that differs" "  src/schlecht.h" "$W/out"
    grep -q "erzeugt.cpp" "$W/out" && fail "an ignored file was named"
fi

mkdir -p "$W/empty"
cp "$S/.clang-format" "$W/empty/"
check "$W/empty"
check_eq "status without sources" 1 "$rc"

tree "$W/nostyle"
rm "$W/nostyle/.clang-format" "$W/nostyle/src/schlecht.h"
check "$W/nostyle"
check_eq "status without .clang-format" 1 "$rc"

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
