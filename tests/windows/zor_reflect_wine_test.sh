#!/usr/bin/env bash
# zor-reflect.exe under Wine, without a Java VM: its arguments arrive as
# UTF-16 and are read as UTF-8 in every code page; the VM it loads is
# ZOR_REFLECT_JVM or bin\server\jvm.dll under JAVA_HOME, by its full path
# only (never a jvm.dll of the working folder or of PATH); and the class path
# of -cp reaches the VM in the ANSI code page, or zor-reflect stops when the
# code page cannot represent it. FAKE_JVM is a jvm.dll that writes the
# options it gets to $ZOR_FAKE_JVM_RECORD and fails.
#   zor_reflect_wine_test.sh WINE ZOR_REFLECT_EXE WORK FAKE_JVM
# WORK is a folder of the build for the test's files, made afresh;
# ZOR_TEST_CODE_PAGE is the code page of the Wine prefix.
set -uo pipefail
wine=$1 work=$3 fake_jvm=$4
# zor-reflect's shell helper; $work is this test's own folder, which it keeps.
. "${BASH_SOURCE[0]%/*}/../tools/zor-reflect/tool_test.sh"
zor_tool "$2"
rm -rf "$work" && mkdir -p "$work" || exit 1
stderr_file=$work/stderr
check() {  # description, expected exit status, text expected on stderr, command...
  local what=$1 status=$2 expected=$3; shift 3
  local err rc
  "$@" >/dev/null 2>"$stderr_file"
  rc=$?
  err=$(tr -d '\r' <"$stderr_file")
  if [ "$rc" != "$status" ] || ! grep -qF -- "$expected" <<<"$err"; then
    fail "$what: exit $rc (expected $status), stderr:"; echo "$err"
    echo "  expected to contain: $expected"
  else
    ok "$what"
  fi
}

"$wine" "$exe" --help >/dev/null || fail "--help"

# Characters of 1252 and 932 and one of neither code page: each comes back
# as written (UTF-8), never as '?'.
for word in 'Zürich' '表ソ' 'Ωμέγα' '𝄞'; do
  check "argument $word" 2 "unknown question '$word'" "$wine" "$exe" "$word"
done

# On a console (here a pseudo-terminal from script(1), which Wine makes a
# Windows console of) the text is written as UTF-16, not as UTF-8 bytes that
# the console would read in its code page. Wine draws the console with
# terminal escapes and may move the cursor instead of writing spaces: both are
# taken out before comparing. (No character beyond the BMP: Wine's console
# shows each half of its surrogate pair as U+FFFD.)
word='Zürich表ソ'
console=$(SHELL=$BASH script -qec "$(printf '%q ' "$wine" "$exe" "$word")" /dev/null 2>/dev/null </dev/null |
  sed 's/\x1b\[[?0-9;]*[a-zA-Z]//g' | tr -d '\r ')
if grep -qF -- "unknownquestion'$word'" <<<"$console"; then
  ok "on a console: $word"
else
  fail "on a console: $word, got:"; echo "$console"
fi

winpath() { "${wine}path" -w "$1" 2>/dev/null | tr -d '\r'; }

# The VM: ZOR_REFLECT_JVM, else bin\server\jvm.dll under JAVA_HOME (here a
# file that is no DLL), else none.
jdk=$work/jdk
mkdir -p "$jdk/bin/server" && echo "no DLL" >"$jdk/bin/server/jvm.dll"
jdk_windows=$(winpath "$jdk")
query=(class java.lang.String)
check "JAVA_HOME's bin\\server\\jvm.dll" 2 "cannot load the Java VM from $jdk_windows\\bin\\server\\jvm.dll" \
  env -u ZOR_REFLECT_JVM JAVA_HOME="$jdk_windows" ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
check "JAVA_HOME without a VM" 2 'no C:\NoJdk\bin\server\jvm.dll' \
  env -u ZOR_REFLECT_JVM JAVA_HOME='C:\NoJdk\' ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
check "ZOR_REFLECT_JVM" 2 'cannot load the Java VM from C:\Other\jvm.dll' \
  env ZOR_REFLECT_JVM='C:\Other\jvm.dll' JAVA_HOME="$jdk_windows" ZOR_EBUTIL_JAR="$exe" \
  "$wine" "$exe" "${query[@]}"

# A jvm.dll that records its options, as a JDK holds it, in the working
# folder and on PATH.
record=$work/record
export ZOR_FAKE_JVM_RECORD
ZOR_FAKE_JVM_RECORD=$(winpath "$record")
fake_jdk=$work/fake_jdk
mkdir -p "$fake_jdk/bin/server" "$work/cwd" "$work/path"
cp "$fake_jvm" "$fake_jdk/bin/server/jvm.dll"
cp "$fake_jvm" "$work/cwd/jvm.dll"
cp "$fake_jvm" "$work/path/jvm.dll"
fake_jdk_windows=$(winpath "$fake_jdk")
loaded() {  # description, whether the fake VM must have been loaded (yes/no)
  if [ -e "$record" ] && [ "$2" = no ]; then
    fail "$1: a jvm.dll was loaded that must not be"
  elif [ ! -e "$record" ] && [ "$2" = yes ]; then
    fail "$1: the jvm.dll under JAVA_HOME was not loaded"
  fi
  rm -f "$record"
}
rm -f "$record"
check "the fake VM under JAVA_HOME" 2 "cannot start the Java VM (JNI error -1)" \
  env -u ZOR_REFLECT_JVM JAVA_HOME="$fake_jdk_windows" ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
loaded "the fake VM under JAVA_HOME" yes
no_vm='no Java VM: set JAVA_HOME (its bin\server\jvm.dll is loaded) or ZOR_REFLECT_JVM'
check "no JAVA_HOME, a jvm.dll in the working folder and on PATH" 2 "$no_vm" \
  env -u JAVA_HOME -u ZOR_REFLECT_JVM -C "$work/cwd" WINEPATH="$(winpath "$work/path")" \
  ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
loaded "no JAVA_HOME, a jvm.dll in the working folder" no
check "ZOR_REFLECT_JVM without a full path" 2 "must be named by a full path, not jvm.dll" \
  env -u JAVA_HOME -C "$work/cwd" ZOR_REFLECT_JVM=jvm.dll ZOR_EBUTIL_JAR="$exe" "$wine" "$exe" "${query[@]}"
loaded "ZOR_REFLECT_JVM without a full path" no

# The class path of -cp as the VM gets it: in the ANSI code page. What the
# code page cannot represent (not even as a best-fit look-alike: ü, ō) stops
# zor-reflect before a VM is loaded.
if [ "${ZOR_TEST_CODE_PAGE:-1252}" = 932 ]; then
  spelled='表ソ' ansi=$'\x95\x5c\x83\x5c' unrepresentable=('Zürich' 'Zōrich' '𝄞')
else
  spelled='Zürich' ansi=$'Z\xfcrich' unrepresentable=('表ソ' 'Zōrich' 'Ωμέγα' '𝄞')
fi
check "-cp C:\\$spelled" 2 "cannot start the Java VM (JNI error -1)" \
  env -u ZOR_REFLECT_JVM JAVA_HOME="$fake_jdk_windows" ZOR_EBUTIL_JAR="$exe" \
  "$wine" "$exe" -cp "C:\\$spelled" "${query[@]}"
expected=$(printf '%s\n' "-Djava.class.path=$exe;C:\\$ansi")
actual=$(head -n 1 "$record" 2>/dev/null)
if [ "$actual" != "$expected" ]; then
  fail "-cp C:\\$spelled: the VM got"; head -n 1 "$record" 2>/dev/null | od -c | head -5
  echo "  expected:"; printf '%s\n' "$expected" | od -c | head -5
fi
rm -f "$record"
for word in "${unrepresentable[@]}"; do
  check "-cp C:\\$word" 2 "the class path C:\\$word has characters that the ANSI code page (${ZOR_TEST_CODE_PAGE:-1252}) cannot represent" \
    env -u ZOR_REFLECT_JVM JAVA_HOME="$fake_jdk_windows" ZOR_EBUTIL_JAR="$exe" \
    "$wine" "$exe" -cp "C:\\$word" "${query[@]}"
  loaded "-cp C:\\$word" no
done

zor_test_end
