#!/usr/bin/env bash
# zor-reflect.exe under Wine, without a Java VM: its arguments arrive as
# UTF-16 and are read as UTF-8 in every code page, and the VM it loads is
# bin\server\jvm.dll under JAVA_HOME.
#   zor_reflect_wine_test.sh WINE ZOR_REFLECT_EXE WORK
# WORK is a folder of the build for the test's files, made afresh.
set -uo pipefail
wine=$1 exe=$2 work=$3
failures=0
rm -rf "$work" && mkdir -p "$work" || exit 1
stderr_file=$work/stderr
check() {  # description, expected exit status, text expected on stderr, command...
  local what=$1 status=$2 expected=$3; shift 3
  local err rc
  "$@" >/dev/null 2>"$stderr_file"
  rc=$?
  err=$(tr -d '\r' <"$stderr_file")
  if [ "$rc" != "$status" ] || ! grep -qF -- "$expected" <<<"$err"; then
    echo "FAIL $what: exit $rc (expected $status), stderr:"; echo "$err"
    echo "  expected to contain: $expected"
    failures=$((failures + 1))
  else
    echo "ok   $what"
  fi
}

"$wine" "$exe" --help >/dev/null || { echo "FAIL --help"; failures=$((failures + 1)); }

# Characters of 1252 and 932 and one of neither code page: each comes back
# as written (UTF-8), never as '?'.
for word in 'Zürich' '表ソ' 'Ωμέγα' '𝄞'; do
  check "argument $word" 2 "unknown question '$word'" "$wine" "$exe" "$word"
done

# The VM: ZOR_REFLECT_JVM, else bin\server\jvm.dll under JAVA_HOME (here a
# file that is no DLL), else jvm.dll where Windows looks for DLLs.
jdk=$work/jdk
mkdir -p "$jdk/bin/server" && echo "no DLL" >"$jdk/bin/server/jvm.dll"
jdk_windows=$("${wine}path" -w "$jdk" 2>/dev/null | tr -d '\r')
query=(class java.lang.String)
check "JAVA_HOME's bin\\server\\jvm.dll" 2 "cannot load the Java VM from $jdk_windows\\bin\\server\\jvm.dll" \
  env -u ZOR_REFLECT_JVM JAVA_HOME="$jdk_windows" ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
check "JAVA_HOME without a VM" 2 'no C:\NoJdk\bin\server\jvm.dll' \
  env -u ZOR_REFLECT_JVM JAVA_HOME='C:\NoJdk\' ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
check "no JAVA_HOME" 2 "cannot load the Java VM from jvm.dll" \
  env -u JAVA_HOME -u ZOR_REFLECT_JVM ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
check "ZOR_REFLECT_JVM" 2 'cannot load the Java VM from C:\Other\jvm.dll' \
  env ZOR_REFLECT_JVM='C:\Other\jvm.dll' JAVA_HOME="$jdk_windows" ZOR_EBUTIL_JAR="$exe" \
  "$wine" "$exe" "${query[@]}"

[ "$failures" -eq 0 ]
