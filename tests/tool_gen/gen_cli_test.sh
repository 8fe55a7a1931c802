#!/usr/bin/env bash
# zor-reflect gen as a user runs it: the header written whole or not at all,
# status 2 naming the Java error for a class that cannot be loaded, usage errors.
# Usage: gen_cli_test.sh ZOR_REFLECT FIXTURES_JAR JAR_TOOL
set -u
exe=$1 fixtures=$2 jar_tool=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CLASSPATH JAVA_HOME ZOR_REFLECT_JVM ZOR_EBUTIL_JAR
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The fixtures without a superclass (Orphan's) and a parameter type (NeedsGone's).
broken="$work/broken"
mkdir -p "$broken"
(cd "$broken" && "$jar_tool" xf "$fixtures" zortest/reflfix/broken &&
  rm zortest/reflfix/broken/OrphanParent.class zortest/reflfix/broken/Gone.class) ||
  { echo "FAIL cannot make the class path without OrphanParent and Gone"; exit 1; }

# refused NAME STDERR_REGEX ARGS...: status 2, one line on stderr, and the
# folder out/ as it was (old.h unchanged, nothing else in it).
out="$work/out"
refused() {
  local name=$1 err=$2
  shift 2
  rm -rf "$out" && mkdir "$out" && printf 'old\n' > "$out/old.h"
  "$exe" "$@" > "$work/stdout" 2> "$work/stderr"
  local status=$?
  [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
  [ "$(wc -l < "$work/stderr")" -eq 1 ] && grep -Eq "$err" "$work/stderr" || fail "$name: stderr $(cat "$work/stderr")"
  [ ! -s "$work/stdout" ] || fail "$name: wrote to stdout"
  [ "$(cat "$out/old.h")" = old ] || fail "$name: old.h changed"
  [ "$(ls "$out")" = old.h ] || fail "$name: left $(ls "$out" | tr '\n' ' ')"
}
refused "a class that does not exist" "^zor-reflect: cannot load class no.Such: java.lang.ClassNotFoundException: no.Such$" \
  gen java.lang.String no.Such -o "$out/old.h"
refused "a missing superclass" \
  "^zor-reflect: cannot load class zortest.reflfix.broken.Orphan: java.lang.NoClassDefFoundError: zortest/reflfix/broken/OrphanParent" \
  -cp "$broken" gen zortest.reflfix.broken.Orphan -o "$out/old.h"
refused "a missing parameter type" \
  "^zor-reflect: cannot read the members of class zortest.reflfix.broken.NeedsGone: java.lang.NoClassDefFoundError: zortest/reflfix/broken/Gone$" \
  -cp "$broken" gen zortest.reflfix.broken.NeedsGone -o "$out/new.h"
refused "a folder that does not exist" "^zor-reflect: cannot write .*/out/none/new.h: " gen java.lang.Runnable -o "$out/none/new.h"
refused "a malformed class name" "^zor-reflect: '\[Q' is not a class name \(see zor-reflect --help\)$" gen java.lang.Runnable '[Q' -o "$out/old.h"
refused "an array type" "^zor-reflect: gen writes accessors of classes and interfaces, not of the array type '\[I' \(see zor-reflect --help\)$" \
  gen '[I' -o "$out/old.h"
refused "-o without gen" "^zor-reflect: -o is an option of gen \(see zor-reflect --help\)$" -o "$out/old.h" class java.lang.Runnable
refused "gen without a class" "^zor-reflect: wrong number of arguments for 'gen' \(see zor-reflect --help\)$" gen -o "$out/old.h"

# Written whole: to a file (replacing one) and to stdout alike, the same text
# twice, the class as a struct of accessors and the classes it mentions as tags.
rm -rf "$out" && mkdir "$out" && printf 'old\n' > "$out/runnable.h"
"$exe" gen java.lang.Runnable java/lang/Runnable -o "$out/runnable.h" || fail "gen -o: status $?"
"$exe" gen java.lang.Runnable java/lang/Runnable > "$work/stdout" || fail "gen to stdout: status $?"
cmp -s "$out/runnable.h" "$work/stdout" || fail "the file and stdout differ"
[ "$(ls "$out")" = runnable.h ] || fail "left $(ls "$out" | tr '\n' ' ')"
[ "$(grep -c '^struct Runnable : ::zor_gen::tags::java::lang::Runnable {$' "$work/stdout")" -eq 1 ] ||
  fail "Runnable (asked for twice) is not one struct of accessors"
grep -q '^  static auto run(::JNIEnv\* env, ::cJBParam<::zor_gen::tags::java::lang::Runnable> self) {$' \
  "$work/stdout" || fail "no accessor run"

# No class initialiser runs: classes that would exit, halt, loop, print,
# throw or start a thread are written like any other.
init=(Exits ExitsChild ExitsInInterface Halts Loops Prints StartsThread Throws UsesExits)
"$exe" -cp "$fixtures" gen "${init[@]/#/zortest.reflfix.init.}" -o "$out/init.h" > "$work/stdout" 2> "$work/stderr"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/stdout" ] && [ ! -s "$work/stderr" ] ||
  fail "classes with initialisers: status $status, $(cat "$work/stdout" "$work/stderr")"
for c in "${init[@]}"; do
  grep -q "^struct $c : ::zor_gen::tags::zortest::reflfix::init::$c {\$" "$out/init.h" || fail "no accessors of $c"
done

# gen in a batch is refused like a bad line.
echo "gen java.lang.Runnable" | "$exe" batch > "$work/batch"
status=$?
[ "$status" -eq 2 ] && grep -q "^error: line 1: 'gen' is not taken in a batch line$" "$work/batch" ||
  fail "gen in a batch: status $status, $(cat "$work/batch")"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "gen: all checks passed"
