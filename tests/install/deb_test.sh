#!/usr/bin/env bash
# Builds the Debian package from the build tree, lists what it holds and depends on, and has
# Debian's own checker, lintian, pass it with no error and no warning (skipped, after the other
# checks, when lintian is not installed).
set -euo pipefail
build=$1
id=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/*.deb)
contents=$(dpkg-deb -c "$deb")
echo "$contents"
for f in ./usr/bin/quental ./usr/share/quental/quental.txt ./usr/share/quental/bivbx11.dll \
         ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/$id.svg \
         ./usr/share/icons/hicolor/48x48/apps/$id.png \
         ./usr/share/man/man1/quental.1.gz ./usr/share/doc/quental/copyright \
         ./usr/share/doc/quental/changelog.gz; do
  grep -q " $f\$" <<<"$contents" || fail "not in the package: $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins fonts-liberation; do
  grep -q "$p" <<<"$depends" || fail "no dependency on $p"
done

if ! command -v lintian >/dev/null; then
  echo "SKIP: lintian is not installed (scripts/deps installs it)"
  exit 77
fi
# Every tag lintian shows, informational ones too; errors and warnings fail the test.
lintian --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
echo "deb: ok"
