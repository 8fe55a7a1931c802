#!/usr/bin/env bash
# The headers of gen_sample_headers (names javac cannot write, members named as
# the included headers' macros and types, Throwable's subclasses, classes whose
# names once met), each compiled alone and all together, by each compiler in
# -std=c++17 and GCC's default -std=gnu++17, with -Wall -Wextra -Werror; and
# every macro those compilers see in zor_ebutil.h is one the naming rule never
# writes bare.
# Usage: gen_names_compile.sh SAMPLE_EXE INCLUDE_FLAGS COMPILER...
set -u
sample=$1 includes=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$sample" "$work" || { echo "FAIL: gen_sample_headers"; exit 1; }
headers=$(cd "$work" && ls ./*.h | sed 's|^\./||')
# shellcheck disable=SC2086  # the include flags are split on purpose
all="$work/all.cpp"
for h in $headers; do echo "#include \"$h\""; done > "$all"
# shellcheck disable=SC2086  # the include flags are split on purpose
# The register table as C11 (trigraphs on) and C++.
grep -q '??' "$work/register_table.c" && fail "the register table holds '??': $(grep '??' "$work/register_table.c")"
printf '#include <jni.h>\n#include "register_table.c"\n' > "$work/register.c"
for cc in cc clang-14; do
  command -v "$cc" > /dev/null || continue
  "$cc" -std=c11 -Wall -Wextra -Werror -Wno-unused-const-variable -Wtrigraphs -fsyntax-only $includes "$work/register.c" \
    > "$work/log" 2>&1 ||
    fail "$cc -std=c11: the register table: $(head -c 2000 "$work/log")"
done
for cxx in "$@"; do
  for std in c++17 gnu++17; do
    for h in $headers; do
      echo "#include \"$h\"" > "$work/one.cpp"
      "$cxx" -std=$std -Wall -Wextra -Werror -Wtrigraphs -fsyntax-only $includes -I"$work" "$work/one.cpp" \
        > "$work/log" 2>&1 || fail "$cxx -std=$std: $h alone: $(head -c 2000 "$work/log")"
    done
    "$cxx" -std=$std -Wall -Wextra -Werror -Wtrigraphs -fsyntax-only $includes -I"$work" "$all" > "$work/log" 2>&1 ||
      fail "$cxx -std=$std: all headers together: $(head -c 2000 "$work/log")"
    # The macros the compiler sees through the library's header.
    echo '#include <zor_ebutil/zor_ebutil.h>' > "$work/macros.cpp"
    "$cxx" -std=$std -dM -E $includes "$work/macros.cpp" > "$work/defines" 2> "$work/log" ||
      fail "$cxx -std=$std -dM -E: $(cat "$work/log")"
    bare=$(sed -n 's/^#define \([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' "$work/defines" | "$sample" --uncovered | paste -sd ' ' -)
    [ -z "$bare" ] || fail "$cxx -std=$std: macros the naming rule writes bare: $bare"
  done
done
if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "gen names: all checks passed ($*)"
