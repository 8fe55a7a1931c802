#!/usr/bin/env bash
# An installed zor-reflect finds the installed library (its RPATH) and the
# installed helper jar (next to its own directory) without any help.
# usage: install_test.sh CMAKE BUILD_DIR WORK_DIR BINDIR
set -eu
cmake=$1
build=$2
work=$3
bindir=$4
# The scratch folder is this test's own (in the build tree): tool_test.sh keeps it.
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
rm -rf "$work"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
zor_tool "$work/prefix/$bindir/zor-reflect"
# Nothing points at the build tree: no jar override, no library path.
out=$(env -u ZOR_EBUTIL_JAR -u LD_LIBRARY_PATH -u CLASSPATH -u JAVA_HOME "$exe" method java.lang.String charAt '(I)')
expected=$'class: java.lang.String\nname: charAt\nclassExists: yes\nexists: yes\nsignature: (I)C\nreturnType: C\nstatic: no\nmemberName: charAt\ndeclaringClass: java.lang.String\nuniqueName: charAt'
if [ "$out" != "$expected" ]; then
  echo "FAIL installed zor-reflect answered:"
  echo "$out"
  exit 1
fi
# The installation wrote the helper classes' archive for the installed jar,
# and the installed copy takes its helper classes from it.
archive="$work/prefix/share/zor_ebutil/zor_ebutil.jsa"
[ -s "$archive" ] || { echo "FAIL the installation wrote no $archive"; exit 1; }
[ -s "$archive.record" ] || { echo "FAIL the installation wrote no $archive.record"; exit 1; }
env -u ZOR_EBUTIL_JAR -u CLASSPATH JAVA_TOOL_OPTIONS="-Xlog:class+load:file=$work/loaded" \
  "$exe" method java.lang.String charAt '(I)' >/dev/null 2>&1
if grep -q 'ReflClass source: shared objects file' "$work/loaded"; then
  echo "ok   installed zor-reflect loads its helper classes from $archive"
else
  echo "FAIL installed zor-reflect loads its helper classes from the jar, not $archive"; exit 1
fi
# The installed copy uses the installed library, not the build tree's.
lib=$(env -u LD_LIBRARY_PATH ldd "$exe" | awk '/libzor_ebutil/ { print $3 }')
case $lib in
  "$work/prefix/"*) echo "ok   installed zor-reflect uses $lib" ;;
  *) echo "FAIL installed zor-reflect loads the library from '$lib'"; exit 1 ;;
esac
# The installed copy names only the installed jar, and looks for no other.
jar="$work/prefix/share/zor_ebutil/zor_ebutil.jar"
help=$(env -u ZOR_EBUTIL_JAR "$exe" --help)
case $help in
  *"$build/zor_ebutil.jar"*) echo "FAIL the installed zor-reflect's help names the build tree's jar"; exit 1 ;;
  *"$jar"*) echo "ok   installed zor-reflect's help names $jar" ;;
  *) echo "FAIL the installed zor-reflect's help does not name $jar"; exit 1 ;;
esac
mv "$jar" "$jar.away"
rc=0
err=$(env -u ZOR_EBUTIL_JAR "$exe" class java.lang.String 2>&1 >/dev/null) || rc=$?
if [ "$rc" -ne 2 ] || [ "$err" != "zor-reflect: cannot find $jar (set ZOR_EBUTIL_JAR)" ]; then
  echo "FAIL without its jar the installed zor-reflect said '$err' (exit status $rc)"
  exit 1
fi
out=$(ZOR_EBUTIL_JAR="$jar.away" "$exe" class java.lang.String)
[ "$out" = $'class: java.lang.String\nexists: yes\nname: java.lang.String' ] ||
  { echo "FAIL ZOR_EBUTIL_JAR does not name the jar of the installed zor-reflect: $out"; exit 1; }
echo "ok   installed zor-reflect without its jar fails, and takes ZOR_EBUTIL_JAR"
rm -rf "$work"
