#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-includes on a small tree: an include of a folder after the
# file's own fails and is named with its line, also where a subfolder
# comes after its parent (the longest folder counts); a test may include
# what its folder's tests link and nothing more; the real lines never
# include the simulator (shown with --strict, which lets none of the
# includes still open through); system and plain includes are not looked
# at.
set -u
S=${RUFWACHT_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
. "$S/scripts/test-lib.sh"
W=$(mktemp -d "${TMPDIR:-/tmp}/check-includes.XXXXXX")
trap 'rm -rf "$W"' EXIT

T=$W/tree
mkdir -p "$T/util" "$T/core/ui" "$T/sim" "$T/lines/mqtt" "$T/testing"
printf 'foreach(dir util core core/ui sim lines testing)\n    add_subdirectory(${dir})\nendforeach()\n' \
    >"$T/CMakeLists.txt"
# put FILE LINE...: a source made of the lines.
put() {
    local f=$1
    shift
    printf '%s\n' "$@" >"$T/$f"
}
put util/text.h '#pragma once' '#include <string>' '#include "text_coding.h"'
put core/ui/dialog.cpp '#include "core/ui/dialog.h"' '#include "core/model.h"' '#include "util/text.h"'
put core/model.cpp '#include "core/model.h"' '// #include "core/ui/dialog.h"' '#include "core/ui/dialog.h"'
put util/text_test.cpp '#include "util/text.h"' '#include "testing/fake_clock.h"'
put core/model_test.cpp '#include "testing/fake_clock.h"'
put lines/mqtt/line.cpp '#include "util/text.h"' '#include "sim/frame.h"'
put sim/exchange.cpp '#include "lines/mqtt/line.h"'
printf 'util: util testing\ncore: core\n' >"$W/links"

# check ARGS...: the check's status in rc, its messages in $W/out.
check() {
    "$S/scripts/check-includes" "$@" >"$W/out" 2>&1
    rc=$?
}

check "$T" "$W/links"
check_eq "status with includes against the order" 1 "$rc"
check_grep "a subfolder included from its parent" 'core/model.cpp:3: #include "core/ui/dialog.h": core/ui/ comes after core/' "$W/out"
check_grep "a test's include its folder's tests do not link" 'core/model_test.cpp:1: #include "testing/fake_clock.h"' "$W/out"
check_grep "a folder after the simulator included from it" 'sim/exchange.cpp:1: #include "lines/mqtt/line.h": lines/ comes after sim/' "$W/out"
grep -q 'core/model.cpp:2\|core/ui/dialog.cpp\|util/text\|lines/mqtt/line.cpp:1' "$W/out" &&
    fail "an include in order, commented out, or a test's linked one was named: $(cat "$W/out")"

check --strict "$T" "$W/links"
check_grep "the simulator included from a line with --strict" 'lines/mqtt/line.cpp:2: #include "sim/frame.h": lines/ never includes sim/' "$W/out"

check "$T"
check_grep "a test's include without the links file" 'util/text_test.cpp:2: #include "testing/fake_clock.h"' "$W/out"

rm "$T/core/model.cpp" "$T/core/model_test.cpp" "$T/sim/exchange.cpp" "$T/lines/mqtt/line.cpp"
check "$T" "$W/links"
check_eq "status once every include is in order" 0 "$rc"

[ "$nFehler" -eq 0 ] && echo "all checks passed"
exit $((nFehler > 0))
