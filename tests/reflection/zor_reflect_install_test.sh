#!/usr/bin/env bash
# An installed zor-reflect finds the installed library (its RPATH) and the
# installed helper jar (next to its own directory) without any help.
# usage: zor_reflect_install_test.sh CMAKE BUILD_DIR WORK_DIR BINDIR
set -eu
cmake=$1
build=$2
work=$3
bindir=$4
rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
exe="$work/prefix/$bindir/zor-reflect"
[ -x "$exe" ] || { echo "FAIL zor-reflect not installed at $exe"; exit 1; }
# Nothing points at the build tree: no jar override, no library path.
out=$(env -u ZOR_EBUTIL_JAR -u LD_LIBRARY_PATH "$exe" method java.lang.String charAt '(I)')
expected=$'class: java.lang.String\nname: charAt\nexists: yes\nsignature: (I)C\nreturnType: C\nuniqueName: charAt'
if [ "$out" != "$expected" ]; then
  echo "FAIL installed zor-reflect answered:"
  echo "$out"
  exit 1
fi
# The installed copy uses the installed library, not the build tree's.
lib=$(env -u LD_LIBRARY_PATH ldd "$exe" | awk '/libzor_ebutil/ { print $3 }')
case $lib in
  "$work/prefix/"*) echo "ok   installed zor-reflect uses $lib" ;;
  *) echo "FAIL installed zor-reflect loads the library from '$lib'"; exit 1 ;;
esac
rm -rf "$work"
