#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/add-spdx and scripts/spdx-check on a small tree (no git): the
# check names every source file without its line and ignores other files;
# add-spdx puts the line into the first comment after a #! line, GPL-2+ for
# the files debian/copyright lists so, mends a wrong identifier, and a
# second run changes nothing; a name in debian/copyright that is not there
# fails the check. Runs inside scripts/test-world.
set -u
W=${RUFWACHT_TEST_WORLD:-$PWD}
. "${RUFWACHT_SOURCE_DIR:?}/scripts/test-lib.sh"
S=$RUFWACHT_SOURCE_DIR/scripts
T=$W/tree
mkdir -p "$T/lib" "$T/docs" "$T/debian" "$T/build/x"
printf '// What a.cpp is for.\nint a;\n' >"$T/lib/a.cpp"
printf '// SPDX-License-Identifier: MIT\n// What b.h is for.\n#pragma once\n' >"$T/lib/b.h"
printf '// What helper.cpp is for.\nint h;\n' >"$T/lib/helper.cpp"
printf '#!/usr/bin/env bash\n# What run does.\necho\n' >"$T/run"
printf '# What the build does.\nproject(x)\n' >"$T/CMakeLists.txt"
printf '.TH X 1\n.SH NAME\n' >"$T/docs/x.1"
printf 'not a source\n' >"$T/notes.txt"
printf '\x89PNG\r\n' >"$T/docs/x.png"
printf '// in a build folder\n' >"$T/build/x/gen.cpp"
cat >"$T/debian/copyright" <<'END'
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

Files: *
Copyright: 2027 someone
License: GPL-3+

Files: lib/helper.cpp
Copyright: 2027 someone
License: GPL-2+

License: GPL-2+
 text
END

"$S/spdx-check" "$T" >"$W/before.txt"
check_eq "check before" 1 $?
for f in lib/a.cpp lib/b.h lib/helper.cpp run CMakeLists.txt docs/x.1; do
    grep -qx "  $f" "$W/before.txt" || fail "check does not name $f: $(cat "$W/before.txt")"
done
for f in notes.txt docs/x.png build/x/gen.cpp debian/copyright; do
    grep -q "$f" "$W/before.txt" && fail "check names $f"
done

"$S/add-spdx" "$T" >/dev/null
check_eq "add" 0 $?
check_eq "a.cpp" "// SPDX-License-Identifier: GPL-3.0-or-later
// What a.cpp is for.
int a;" "$(cat "$T/lib/a.cpp")"
check_eq "b.h" "// SPDX-License-Identifier: GPL-3.0-or-later
// What b.h is for.
#pragma once" "$(cat "$T/lib/b.h")"
check_eq "helper.cpp" "// SPDX-License-Identifier: GPL-2.0-or-later" "$(head -1 "$T/lib/helper.cpp")"
check_eq "run" "#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What run does." "$(head -3 "$T/run")"
check_eq "CMakeLists.txt" "# SPDX-License-Identifier: GPL-3.0-or-later" "$(head -1 "$T/CMakeLists.txt")"
check_eq "x.1" '.\" SPDX-License-Identifier: GPL-3.0-or-later' "$(head -1 "$T/docs/x.1")"
check_eq "notes.txt" "not a source" "$(cat "$T/notes.txt")"

"$S/spdx-check" "$T" >"$W/after.txt"
check_eq "check after" 0 $?
sums=$(cd "$T" && find . -type f -exec md5sum {} + | sort)
out=$("$S/add-spdx" "$T")
check_eq "second run's output" "" "$out"
check_eq "second run's changes" "$sums" "$(cd "$T" && find . -type f -exec md5sum {} + | sort)"

sed -i 's|^Files: lib/helper.cpp|Files: lib/helper.cpp lib/gone.cpp|' "$T/debian/copyright"
"$S/spdx-check" "$T" >"$W/stale.txt"
check_eq "check with a stale name" 1 $?
check_grep "the stale name" "lib/gone.cpp" "$W/stale.txt"

[ "$nFehler" -eq 0 ] && echo "spdx: passed" || echo "spdx: $nFehler failed"
exit $((nFehler > 0))
