#!/usr/bin/env bash
# Makes the Debian packages of a build tree with CPack and checks them
# without installing them: each package's control fields, that the three
# packages hold every file of a plain installation but the class-data archive
# and its record (which zor-reflect's maintainer scripts write and remove) and
# nothing else but their copyright files; then, in the unpacked tree, a client
# built with pkg-config alone, the installed example that writes its
# accessors with zor_reflect_generate(), and the maintainer scripts run as
# dpkg runs them for another root (DPKG_ROOT) and for this system.
#   check_deb.sh BUILD_DIR WORK CXX CLIENT_DIR VERSION CPACK SOURCE_DIR
set -euo pipefail
build=$1 work=$2 cxx=$3 clients=$4 version=$5 cpack=$6 source=$7
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
# Absolute, for the client projects configured below.
work=$(cd "$work" && pwd) build=$(cd "$build" && pwd)
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
major=${version%%.*}
debver=$version-1
runtime=libzor-ebutil$major dev=libzor-ebutil-dev tool=zor-reflect
deb() { echo "$work/out/$1_${debver}_$arch.deb"; }
made=$(cd "$work/out" && ls ./*.deb | sort | paste -sd ' ' -)
expected=$(for p in $dev $runtime $tool; do echo "./$(basename "$(deb $p)")"; done | sort | paste -sd ' ' -)
[ "$made" = "$expected" ] || fail "packages made: $made; expected: $expected"

# ---- control fields -------------------------------------------------------------
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
has() {  # package field text
  case "$(field "$1" "$2")" in *"$3"*) ;; *) fail "$1: $2 lacks '$3': $(field "$1" "$2")" ;; esac
}
java="openjdk-17-jre-headless | java17-runtime-headless"
for p in $runtime $dev $tool; do
  [ "$(field $p Package)" = "$p" ] || fail "$p: Package is $(field $p Package)"
  [ "$(field $p Version)" = "$debver" ] || fail "$p: Version is $(field $p Version)"
  [ "$(field $p Architecture)" = "$arch" ] || fail "$p: Architecture is $(field $p Architecture)"
  # The project, by name and address.
  [[ "$(field $p Maintainer)" =~ ^zor_ebutil\ [^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "$p: Maintainer $(field $p Maintainer)"
  # A summary line and a longer text below it.
  [ "$(field $p Description | wc -l)" -ge 3 ] || fail "$p: Description too short"
  [ -n "$(field $p Section)" ] || fail "$p: no Section"
done
# ... and not whoever made the last commit.
if identity=$(git -C "$source" log -1 --format='%ae' 2>/dev/null) && [ -n "$identity" ]; then
  case "$(field $runtime Maintainer)" in *"$identity"*) fail "the Maintainer is the git identity $identity" ;; esac
fi
# The shared libraries of the C and C++ runtime, found by dpkg-shlibdeps.
for p in $runtime $tool; do
  has $p Depends "$java"
  for lib in libc6 libstdc++6 libgcc-s1; do has $p Depends "$lib ("; done
done
has $tool Depends "$runtime (= $debver)"
has $dev Depends "$runtime (= $debver)"
has $dev Depends "openjdk-17-jdk-headless"
# The maintainer scripts: executable, valid shell scripts, kept for the runs
# below.
scripts() {  # package script...
  local p=$1
  shift
  rm -rf "$work/ctl/$p" && mkdir -p "$work/ctl"
  dpkg-deb -e "$(deb "$p")" "$work/ctl/$p"
  for script in "$@"; do
    [ -x "$work/ctl/$p/$script" ] || fail "$p: no executable $script"
    sh -n "$work/ctl/$p/$script" || fail "$p: $script is no valid shell script"
  done
}
scripts $runtime postinst postrm
grep -qx "libzor_ebutil $major $runtime (>= $version)" "$work/ctl/$runtime/shlibs" || fail "$runtime: shlibs"
scripts $tool postinst prerm

# ---- the files ------------------------------------------------------------------
# Every entry is root's; the files of the three packages, without the
# copyright files, are those of a plain installation without the archive.
listing() { dpkg-deb -c "$(deb "$1")"; }
for p in $runtime $dev $tool; do
  if listing $p | awk '$2 != "root/root"' | grep -q .; then fail "$p: entries not owned by root"; fi
  if listing $p | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./' | grep -q .; then
    fail "$p: entries outside /usr"
  fi
  listing $p | awk '$1 !~ /^d/ {print substr($6, 3)}' | sort >"$work/$p.files"
  grep -qx "usr/share/doc/$p/copyright" "$work/$p.files" || fail "$p: no copyright file"
done
cmake --install "$build" --prefix "$work/plain" >/dev/null
(cd "$work/plain" && find . -type f -o -type l) | sed 's|^\./|usr/|' |
  grep -vxE 'usr/share/zor_ebutil/zor_ebutil\.jsa(\.record)?' | sort >"$work/plain.files"
cat "$work"/{$runtime,$dev,$tool}.files | grep -v '^usr/share/doc/[^/]*/copyright$' | sort >"$work/packaged.files"
if ! diff -u "$work/plain.files" "$work/packaged.files"; then
  fail "the packages' files are not those of a plain installation"
fi
if [ "$(sort "$work"/{$runtime,$dev,$tool}.files | uniq -d)" != "" ]; then
  fail "a file in two packages"
fi
grep -q '^usr/bin/zor-reflect$' "$work/$tool.files" || fail "$tool: no zor-reflect"
for f in 'usr/lib.*/libzor_ebutil\.so\.[0-9.]*' 'usr/share/zor_ebutil/zor_ebutil\.jar'; do
  grep -qx "$f" "$work/$runtime.files" || fail "$runtime: no $f"
done
grep -qx 'usr/include/zor_ebutil/zor_ebutil\.h' "$work/$dev.files" || fail "$dev: no headers"
# zor_ebutil::zor-reflect comes with zor-reflect, beside the CMake package.
grep -qx 'usr/lib.*/cmake/zor_ebutil/zor_ebutilToolTargets\.cmake' "$work/$tool.files" ||
  fail "$tool: no zor_ebutilToolTargets.cmake"
# The licence stays "proprietary" until the project states one.
for p in $runtime $dev $tool; do
  dpkg-deb --fsys-tarfile "$(deb $p)" | tar -xO "./usr/share/doc/$p/copyright" | grep -qx 'License: proprietary' ||
    fail "$p: the copyright file's License"
done

# ---- the unpacked tree ------------------------------------------------------------
root=$work/root
for p in $runtime $dev $tool; do dpkg-deb -x "$(deb $p)" "$root"; done
pcdir=$(dirname "$(find "$root/usr/lib" -name zor_ebutil.pc)")
export PKG_CONFIG_LIBDIR=$pcdir PKG_CONFIG_PATH=
jar=$(pkg-config --variable=jar zor_ebutil)
# shellcheck disable=SC2046  # pkg-config's flags are split on purpose
"$cxx" -std=c++17 -Wall -Wextra -Werror -o "$work/embed" "$clients/embed.cpp" \
  $(pkg-config --cflags --libs zor_ebutil-jvm) "-Wl,-rpath,$(pkg-config --variable=libdir zor_ebutil)"
out=$("$work/embed" "$jar")
[ "$out" = "Math.abs(double) is (D)D" ] || fail "client printed: $out"

# The installed example that writes its accessors with zor_reflect_generate(),
# from the CMake package of the unpacked tree (in the package's library
# folder: lib/<triplet>/ for /usr), with the unpacked zor-reflect.
example=$root/usr/share/zor_ebutil/examples/generated_bindings
{ cmake -S "$example" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" -DCMAKE_CXX_COMPILER="$cxx" \
    "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror" &&
  cmake --build "$work/example" && ctest --test-dir "$work/example" --output-on-failure; } >"$work/example.log" 2>&1 ||
  { cat "$work/example.log"; fail "the example generated_bindings from the unpacked tree"; }
grep -q "$root/usr/bin/zor-reflect" "$work/example/build.ninja" || fail "the example does not run the unpacked zor-reflect"
# Without zor-reflect's package the library's CMake package serves alone,
# and zor_reflect_generate() is an error that names the package to install.
for p in $runtime $dev; do dpkg-deb -x "$(deb $p)" "$work/root-dev"; done
mkdir -p "$work/no-tool"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(no_tool CXX)' \
  'find_package(zor_ebutil CONFIG REQUIRED)' \
  'if(TARGET zor_ebutil::zor-reflect)' '  message(FATAL_ERROR "zor_ebutil::zor-reflect without zor-reflect")' 'endif()' \
  'if(ASK)' '  zor_reflect_generate(OUTPUT out.h CLASSES java.lang.String)' 'endif()' >"$work/no-tool/CMakeLists.txt"
cmake -S "$work/no-tool" -B "$work/no-tool/build" -DCMAKE_PREFIX_PATH="$work/root-dev/usr" >"$work/no-tool.log" 2>&1 ||
  { cat "$work/no-tool.log"; fail "the library's CMake package without zor-reflect's"; }
if cmake -S "$work/no-tool" -B "$work/no-tool/build" -DASK=ON >"$work/no-tool.log" 2>&1 ||
  ! tr -s ' \n' '  ' <"$work/no-tool.log" | grep -q "the Debian package zor-reflect has it"; then
  cat "$work/no-tool.log"
  fail "zor_reflect_generate() without zor-reflect"
fi

# ---- the maintainer scripts ---------------------------------------------------------
# Run as dpkg runs them: for another root, DPKG_ROOT names the unpacked tree;
# for this system it is empty or /. The programs they run are recorded by
# stand-ins first on PATH: ldconfig, and env, through which the tool's
# postinst runs zor-reflect.
fake=$work/fake-bin
mkdir -p "$fake"
for program in ldconfig env; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n' "$program" "$work/ran" >"$fake/$program"
  chmod +x "$fake/$program"
done
ran() {  # DPKG_ROOT PACKAGE SCRIPT ARGUMENT: what the script ran
  rm -f "$work/ran"
  DPKG_ROOT=$1 PATH="$fake:$PATH" sh "$work/ctl/$2/$3" "$4" >/dev/null || fail "$2 $3 $4 with DPKG_ROOT=$1 failed"
  cat "$work/ran" 2>/dev/null || true
}
# The library's scripts update the loader's cache of the root they work on.
for run in postinst:configure postrm:remove; do
  script=${run%%:*} argument=${run#*:}
  [ "$(ran "$root" $runtime $script $argument)" = "ldconfig -r $root" ] ||
    fail "$runtime $script into $root ran: $(ran "$root" $runtime $script $argument)"
  for here in "" /; do
    [ "$(ran "$here" $runtime $script $argument)" = "ldconfig " ] ||
      fail "$runtime $script with DPKG_ROOT=$here ran: $(ran "$here" $runtime $script $argument)"
  done
done
# Into another root the tool's postinst runs nothing and writes no archive
# (one written by this system's VM would hold the jar's path as this system
# sees it); for this system it runs the installed zor-reflect.
archive=$root/usr/share/zor_ebutil/zor_ebutil.jsa
[ ! -e "$archive" ] || fail "an archive in the package"
[ -z "$(ran "$root" $tool postinst configure)" ] || fail "$tool postinst into $root ran a program"
[ ! -e "$archive" ] && [ ! -e "$archive.record" ] || fail "$tool postinst wrote an archive into $root"
[ "$(ran "" $tool postinst configure)" = \
  "env -u ZOR_EBUTIL_JAR -u JAVA_TOOL_OPTIONS -u _JAVA_OPTIONS CLASSPATH= /usr/bin/zor-reflect --write-class-archive batch" ] ||
  fail "$tool postinst for this system ran: $(ran "" $tool postinst configure)"
# The archive as the postinst writes it on the installed system: its own
# command, with the unpacked zor-reflect in place of /usr/bin's.
sed "s|\"/usr/bin/zor-reflect\"|\"$root/usr/bin/zor-reflect\"|" "$work/ctl/$tool/postinst" >"$work/postinst-here"
grep -q "$root/usr/bin/zor-reflect" "$work/postinst-here" || fail "$tool postinst runs no /usr/bin/zor-reflect"
env -u DPKG_ROOT sh "$work/postinst-here" configure
[ -f "$archive" ] || fail "postinst wrote no archive"
[ -f "$archive.record" ] || fail "postinst wrote no record of the archive"
out=$("$root/usr/bin/zor-reflect" field java.lang.Integer MAX_VALUE | grep '^type:')
[ "$out" = "type: I" ] || fail "unpacked zor-reflect: $out"
# ... and the unpacked zor-reflect takes its helper classes from that archive.
JAVA_TOOL_OPTIONS="-Xlog:class+load:file=$work/loaded" "$root/usr/bin/zor-reflect" \
  class java.lang.String >/dev/null 2>&1
grep -q 'ReflClass source: shared objects file' "$work/loaded" ||
  fail "the archive postinst wrote is not used"
# prerm removes what postinst wrote, by name, and runs nothing: a file of
# someone else's named after the jar stays.
echo signature >"$root/usr/share/zor_ebutil/zor_ebutil.jar.asc"
[ -z "$(ran "$root" $tool prerm remove)" ] || fail "$tool prerm ran a program"
leftover=$(cd "$root/usr/share/zor_ebutil" && ls -A | grep -v '^examples$' | paste -sd ' ' -)
[ "$leftover" = "zor_ebutil.jar zor_ebutil.jar.asc" ] || fail "after prerm: $leftover"
echo "packages ok: $made"
