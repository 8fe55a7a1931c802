#!/usr/bin/env bash
# Makes the Debian packages of a build tree with CPack and checks them
# without installing them: each package's control fields, that the three
# packages hold every file of a plain installation but the class-data archive
# and its record (which zor-reflect's maintainer scripts write and remove) and
# nothing else but their copyright files; then, in the unpacked tree, a client built with
# pkg-config alone and the maintainer scripts run against it (DPKG_ROOT).
#   check_deb.sh BUILD_DIR WORK CXX CLIENT_DIR VERSION CPACK
set -euo pipefail
build=$1 work=$2 cxx=$3 clients=$4 version=$5 cpack=$6
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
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
  [[ "$(field $p Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "$p: Maintainer $(field $p Maintainer)"
  # A summary line and a longer text below it.
  [ "$(field $p Description | wc -l)" -ge 3 ] || fail "$p: Description too short"
  [ -n "$(field $p Section)" ] || fail "$p: no Section"
done
# The shared libraries of the C and C++ runtime, found by dpkg-shlibdeps.
for p in $runtime $tool; do
  has $p Depends "$java"
  for lib in libc6 libstdc++6 libgcc-s1; do has $p Depends "$lib ("; done
done
has $tool Depends "$runtime (= $debver)"
has $dev Depends "$runtime (= $debver)"
has $dev Depends "openjdk-17-jdk-headless"
ctl() { rm -rf "$work/ctl"; dpkg-deb -e "$(deb "$1")" "$work/ctl"; }
ctl $runtime
grep -qx "libzor_ebutil $major $runtime (>= $version)" "$work/ctl/shlibs" || fail "$runtime: shlibs"
# The loader's cache is brought up to date after the library is installed
# or removed.
for script in postinst postrm; do
  grep -q ldconfig "$work/ctl/$script" 2>/dev/null || fail "$runtime: no ldconfig in $script"
done
ctl $tool
for script in postinst prerm; do
  [ -x "$work/ctl/$script" ] || fail "$tool: no executable $script"
  sh -n "$work/ctl/$script" || fail "$tool: $script is no valid shell script"
done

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

# zor-reflect's maintainer scripts: configure writes the archive beside the
# unpacked jar, remove takes away what it wrote and leaves the jar.
archive=$root/usr/share/zor_ebutil/zor_ebutil.jsa
[ ! -e "$archive" ] || fail "an archive in the package"
DPKG_ROOT=$root sh "$work/ctl/postinst" configure
[ -f "$archive" ] || fail "postinst wrote no archive"
[ -f "$archive.record" ] || fail "postinst wrote no record of the archive"
out=$("$root/usr/bin/zor-reflect" field java.lang.Integer MAX_VALUE | grep '^type:')
[ "$out" = "type: I" ] || fail "unpacked zor-reflect: $out"
# ... and the unpacked zor-reflect takes its helper classes from that archive.
JAVA_TOOL_OPTIONS="-Xlog:class+load:file=$work/loaded" "$root/usr/bin/zor-reflect" \
  class java.lang.String >/dev/null 2>&1
grep -q 'ReflClass source: shared objects file' "$work/loaded" ||
  fail "the archive postinst wrote is not used"
DPKG_ROOT=$root sh "$work/ctl/prerm" remove
leftover=$(cd "$root/usr/share/zor_ebutil" && ls -A | grep -v '^examples$' | paste -sd ' ' -)
[ "$leftover" = "zor_ebutil.jar" ] || fail "after prerm: $leftover"
echo "packages ok: $made"
