#!/usr/bin/env bash
# Builds the .deb from a configured and built tree and checks what it holds:
#   scripts/check-package.sh BUILD_DIR
# It works in a directory of its own, so that runs side by side do not meet.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single .deb in $work"; ls "$work"; exit 1; }
deb=${debs[0]}

fail() { echo "FAIL: $*"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = skormandubelizor ] || fail "package name"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/skormandubelizor ./usr/share/man/man1/skormandubelizor.1.gz; do
  grep -q " $path\$" <<<"$contents" || fail "$path missing; the package holds:"$'\n'"$contents"
done

# What was packed must be the program and a manual page that man can set.
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$work/root/usr/bin/skormandubelizor" --version)" = "skormandubelizor $version" ] ||
  fail "the packed binary does not report version $version"
page=$(zcat "$work/root/usr/share/man/man1/skormandubelizor.1.gz")
grep -q "^\.TH .*\"skormandubelizor $version\"" <<<"$page" || fail "the manual page is not of version $version"
warnings=$(groff -man -ww -z <<<"$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
echo "package $(basename "$deb") holds the program and its manual page"
