#!/usr/bin/env bash
# Builds the .deb from a configured and built tree and checks what it holds:
#   scripts/check-package.sh BUILD_DIR
# It works in a directory of its own, so that runs side by side do not meet.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v lintian >/dev/null || { echo "lintian is missing: scripts/install-deps.sh lintian"; exit 1; }

# The strictest umask a builder may have: the package must not take its permissions from it.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single .deb in $work"; ls "$work"; exit 1; }
deb=${debs[0]}

fail() { echo "FAIL: $*"; exit 1; }
[ "$(dpkg-deb -f "$deb" Package)" = skormandubelizor ] || fail "package name"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "no maintainer"
contents=$(dpkg-deb -c "$deb")
doc=./usr/share/doc/skormandubelizor
for path in ./usr/bin/skormandubelizor ./usr/share/man/man1/skormandubelizor.1.gz \
  $doc/copyright $doc/changelog.gz; do
  grep -q " $path\$" <<<"$contents" || fail "$path missing; the package holds:"$'\n'"$contents"
done
# Everything belongs to root; directories and the program are 755, every other file 644.
while read -r mode owner _ _ _ path; do
  case $mode:$path in
    d*) want=drwxr-xr-x ;;
    *:./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$owner" = root/root ] || fail "$path belongs to $owner"
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done <<<"$contents"

# What was packed must be the program and a manual page that man can set.
dpkg-deb -x "$deb" "$work/root"
version=$(dpkg-deb -f "$deb" Version)
program=$work/root/usr/bin/skormandubelizor
[ "$("$program" --version)" = "skormandubelizor $version" ] ||
  fail "the packed binary does not report version $version"
page=$(zcat "$work/root/usr/share/man/man1/skormandubelizor.1.gz")
grep -q "^\.TH .*\"skormandubelizor $version\"" <<<"$page" || fail "the manual page is not of version $version"
warnings=$(groff -man -ww -z <<<"$page" 2>&1)
[ -z "$warnings" ] || fail "the manual page has faults: $warnings"
changelog=$(zcat "$work/root/$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$changelog" = "$version" ] || fail "the changelog's latest entry is $changelog, not $version"

# Debian's checker, down to its hints; it looks at PIE, read-only relocations, immediate
# binding and checked functions, but not at the stack protector.
lintian --fail-on error,warning,info --display-info --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian:"$'\n'"$(grep -v 'root privileges' "$work/lintian.log")"
symbols=$(readelf --dyn-syms --wide "$program")
grep -q ' __stack_chk_fail' <<<"$symbols" ||
  fail "the program is built without the stack protector"
echo "package $(basename "$deb") holds the program, its manual page, copyright and changelog;" \
  "lintian finds nothing"
