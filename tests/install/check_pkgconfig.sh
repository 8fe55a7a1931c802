#!/usr/bin/env bash
# Installs the build, moves the installed tree to another prefix, and builds
# two clients with nothing but what pkg-config says there: a program that
# starts its own VM (zor_ebutil-jvm), run, and a library for Java to load
# (zor_ebutil), linked with every symbol resolved and without libjvm.
#   check_pkgconfig.sh BUILD_DIR WORK CXX CLIENT_DIR
set -euo pipefail
build=$1 work=$2 cxx=$3 clients=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/moved"
export PKG_CONFIG_LIBDIR="$work/moved/lib/pkgconfig" PKG_CONFIG_PATH=
pc() { pkg-config "$@"; }

[ "$(pc --modversion zor_ebutil)" = "$(pc --modversion zor_ebutil-jvm)" ] || fail "versions differ"
for module in zor_ebutil zor_ebutil-jvm; do
  pc --validate "$module" || fail "$module.pc is not valid"
  flags=$(pc --cflags --libs "$module")
  echo "$module: $flags"
  case $flags in *staged*) fail "$module names the prefix it was installed to: $flags" ;; esac
  include=$(sed -n 's/^-I\([^ ]*\) .*/\1/p' <<<"$flags")
  [ "$(realpath "$include")" = "$work/moved/include" ] || fail "$module: the headers are not the moved prefix's"
done
case $(pc --libs zor_ebutil) in *jvm*) fail "zor_ebutil.pc links the VM" ;; esac
jar=$(pc --variable=jar zor_ebutil)
[ "$(realpath "$jar")" = "$work/moved/share/zor_ebutil/zor_ebutil.jar" ] || fail "jar: $jar"

# The library's own directory is no directory of the loader's: the client
# gives it a run path, as pkg-config names it.
rpath="-Wl,-rpath,$(pc --variable=libdir zor_ebutil)"
# shellcheck disable=SC2046  # pkg-config's flags are split on purpose
"$cxx" -std=c++17 -Wall -Wextra -Werror -o "$work/embed" "$clients/embed.cpp" \
  $(pc --cflags --libs zor_ebutil-jvm) "$rpath"
out=$("$work/embed" "$jar")
[ "$out" = "Math.abs(double) is (D)D" ] || fail "embed printed: $out"

# shellcheck disable=SC2046
"$cxx" -std=c++17 -Wall -Wextra -Werror -shared -fPIC -Wl,--no-undefined -o "$work/libclient.so" \
  "$clients/native.cpp" $(pc --cflags --libs zor_ebutil)
if readelf -d "$work/libclient.so" | grep -q 'NEEDED.*libjvm'; then
  fail "the library for Java links libjvm"
fi
echo "pkg-config clients built and run from $work/moved"
