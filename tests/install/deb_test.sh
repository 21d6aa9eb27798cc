#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as scripts/package builds it (Debian's build flags, in a build folder
# of its own, BUILD/package, kept from run to run so that a second run compiles only what
# changed), lists what it holds and depends on, checks that the program is hardened, and has
# Debian's own checker, lintian, pass it with no tag at all, informational and pedantic ones
# included, beyond those the package overrides with a reason (skipped, after the other checks,
# when lintian is not installed).
set -euo pipefail
build=$1
id=$2
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Warnings are errors in the package build too (it is optimised and fortified, which the test
# build is not), and it goes through the test build's compiler cache.
options=(-DQUENTAL_WERROR=ON)
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")
[ -n "$launcher" ] && options+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher")
"$src/scripts/package" "$build/package" "$work" "${options[@]}" || fail "the package build failed"
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in ./usr/bin/quental ./usr/share/quental/quental.txt ./usr/share/quental/bivbx11.dll \
         ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg \
         ./usr/share/icons/hicolor/48x48/apps/$id.png \
         ./usr/share/man/man1/quental.1.gz ./usr/share/doc/quental/copyright \
         ./usr/share/doc/quental/changelog.gz ./usr/share/doc/quental/course_format.md.gz \
         ./usr/share/lintian/overrides/quental; do
  grep -q " $f\$" <<<"$contents" || fail "not in the package: $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation; do
  grep -q "$p" <<<"$depends" || fail "no dependency on $p"
done

# The program as packaged: lintian tells relocations left writable or bound late and functions
# not fortified; the stack protector it no longer looks for, so it is looked for here.
dpkg-deb -x "$deb" "$work/root"
symbols=$(readelf --dyn-syms --wide "$work/root/usr/bin/quental")
grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "the program is built without the stack protector"
# Every tag the package overrides has its reason in a comment above it, and none is a
# hardening tag: those are mended in the build, never overridden.
overrides=$work/root/usr/share/lintian/overrides/quental
awk '/^#/ { reason = 1; next }
     /^[[:space:]]*$/ { reason = 0; next }
     !reason { print "override without a comment above it: " $0; bad = 1 }
     /^(quental: )?hardening-/ { print "hardening tag overridden: " $0; bad = 1 }
     END { exit bad }' "$overrides" || fail "lintian overrides"

if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (scripts/deps installs it)"
  exit 77
fi
# Every tag lintian shows, informational and pedantic ones too; any of them fails the test.
lintian --display-info --pedantic --fail-on error,warning,info,pedantic "$deb" \
  || fail "lintian shows a tag the package does not override"
echo "deb: ok"
