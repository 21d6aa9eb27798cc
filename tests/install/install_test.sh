#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix, checks the freedesktop files with the desktop's
# own validators, and starts the installed program from an empty folder: it checks the installed
# course and, on its first start, fills the learner's own folder with it.
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/quental share/quental/quental.txt share/quental/bivbx11.dll \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/icons/hicolor/scalable/apps/$id.svg share/man/man1/quental.1.gz \
         share/doc/quental/copyright share/doc/quental/changelog.gz \
         share/doc/quental/course_format.md.gz share/lintian/overrides/quental; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
gzip -t "$prefix/share/man/man1/quental.1.gz" "$prefix/share/doc/quental/changelog.gz" \
  || fail "manual page or changelog not gzipped"
# The course format the manual page's SEE ALSO names, as the checkout holds it.
src=$(cd "$(dirname "$0")/../.." && pwd)
gzip -dc "$prefix/share/doc/quental/course_format.md.gz" | cmp - "$src/docs/course_format.md" \
  || fail "the installed course format is not docs/course_format.md"
zcat "$prefix/share/man/man1/quental.1.gz" | grep -q '/usr/share/doc/quental/course_format.md.gz' \
  || fail "the manual page does not say where the course format is installed"
for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png is not ${size}x${size}"
done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
  || { appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"; fail "metainfo"; }
grep -q "^Exec=quental$" "$prefix/share/applications/$id.desktop" || fail "Exec"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "Icon"

# From an empty folder, before any first start: the installed course is checked.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
export XDG_DATA_HOME=$work/xdg
out=$("$prefix/bin/quental" --check) || fail "check of the installed course: $out"
[ "$out" = "$prefix/share/quental/quental.txt: read as ASCII
10 exercises, 0 refused, 0 warnings" ] || fail "check output: $out"

# Starts the installed program and ends it once the start has settled the learner's folder:
# the users dialog creates the users file after the course copy is settled.
start_once() {
  rm -f "$learner/qu_users.txt"
  QT_QPA_PLATFORM=offscreen "$prefix/bin/quental" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 600); do
    [ -f "$learner/qu_users.txt" ] && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  [ -f "$learner/qu_users.txt" ] || fail "the program did not come to the users dialog"
}
installed=$prefix/share/quental/quental.txt
learner=$XDG_DATA_HOME/quental
# The course --check takes: the learner's copy, or the installed course a start would copy.
checked() { "$prefix/bin/quental" --check | head -n 1 | sed 's/: read as .*//'; }

# The first start copies the installed course into the learner's folder and records it.
start_once
cmp "$installed" "$learner/quental.txt" \
  || fail "the learner's folder was not filled with the installed course"
[ -f "$learner/bivbx11.dll" ] || fail "bivbx11.dll not copied"
(cd "$learner" && sha256sum --quiet -c quental.txt.sha256) || fail "the copy is not recorded"
[ "$(checked)" = "$learner/quental.txt" ] || fail "check after the first start: $(checked)"

# An upgrade brings another course: the unchanged copy is refreshed at the next start.
cp "$src/tests/data/class_course.txt" "$installed"
[ "$(checked)" = "$installed" ] || fail "check before the refresh: $(checked)"
start_once
cmp "$installed" "$learner/quental.txt" || fail "the unchanged copy was not refreshed"
(cd "$learner" && sha256sum --quiet -c quental.txt.sha256) || fail "the refresh is not recorded"

# A copy the learner changed is never touched, whatever is installed.
printf 'A line of my own\r\n' >>"$learner/quental.txt"
cp "$learner/quental.txt" "$work/edited.txt"
cp "$src/course/quental.txt" "$installed"
[ "$(checked)" = "$learner/quental.txt" ] || fail "check of an edited copy: $(checked)"
start_once
cmp "$work/edited.txt" "$learner/quental.txt" || fail "the learner's own course was replaced"
echo "install: ok"
