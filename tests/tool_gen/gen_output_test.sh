#!/usr/bin/env bash
# zor-reflect gen -o FILE loses no file: a device or FIFO is written as it is
# (a failed write is status 2), a link's file is written and the link stays,
# and a file the run reads (a class path entry, the helper jar, its
# class-data archive) is refused before anything is written.
# Usage: gen_output_test.sh ZOR_REFLECT FIXTURES_JAR HELPER_JAR
set -u
exe=$1 fixtures=$2 helper=$3
work=$(mktemp -d)
reader=
trap '[ -z "$reader" ] || kill "$reader" 2>/dev/null; rm -rf "$work"' EXIT
unset CLASSPATH JAVA_HOME ZOR_REFLECT_JVM ZOR_EBUTIL_JAR
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Copies, so that a wrong zor-reflect writes over nothing of the build.
mkdir -p "$work/jars" "$work/lib" "$work/run"
cp "$fixtures" "$work/jars/fixtures.jar" && cp "$helper" "$work/lib/zor_ebutil.jar" ||
  { echo "FAIL cannot copy the jars"; exit 1; }
export ZOR_EBUTIL_JAR=$work/lib/zor_ebutil.jar
jar=$work/jars/fixtures.jar
ln -s jars/fixtures.jar "$work/jar-link"
"$exe" gen java.lang.Runnable > "$work/expected.h" || { echo "FAIL gen to stdout: status $?"; exit 1; }

# refused NAME FILE STDERR_REGEX ARGS...: status 2, one line on stderr, nothing
# on stdout, the folders as they were and FILE (when there) unchanged.
snapshot() { (cd "$work" && find . -path ./run -prune -o -path ./out -prune -o -print | sort && cksum jars/* lib/*); }
refused() {
  local name=$1 file=$2 err=$3
  shift 3
  local before
  before=$(snapshot)
  "$exe" "$@" > "$work/run/stdout" 2> "$work/run/stderr"
  local status=$?
  [ "$status" -eq 2 ] || fail "$name: status $status, not 2"
  [ "$(wc -l < "$work/run/stderr")" -eq 1 ] && grep -Eq "$err" "$work/run/stderr" ||
    fail "$name: stderr $(cat "$work/run/stderr")"
  [ ! -s "$work/run/stdout" ] || fail "$name: wrote to stdout"
  [ "$(snapshot)" = "$before" ] || fail "$name: the files changed"
}
refused "the class path's jar" "$jar" "^zor-reflect: cannot write $jar: it is the class path entry $jar, an input of this run$" \
  -cp "$jar" gen zortest.gen.Named -o "$jar"
refused "a jar of a wildcard entry" "$jar" "^zor-reflect: cannot write .*: it is the class path entry $work/jars/fixtures.jar, " \
  -cp "$work/lib:$work/jars/*" gen zortest.gen.Named -o "$work/jars/../jars/fixtures.jar"
refused "a link to the class path's jar" "$jar" "^zor-reflect: cannot write $work/jar-link: it is the class path entry " \
  -cp "$jar" gen zortest.gen.Named -o "$work/jar-link"
(cd "$work/jars" && CLASSPATH=$jar refused "CLASSPATH's jar, by a relative name" "$jar" \
  "^zor-reflect: cannot write fixtures.jar: it is the class path entry $jar, " gen zortest.gen.Named -o fixtures.jar)
refused "the helper jar" "$ZOR_EBUTIL_JAR" "^zor-reflect: cannot write .*: it is the helper jar $ZOR_EBUTIL_JAR, " \
  gen java.lang.Runnable -o "$ZOR_EBUTIL_JAR"
refused "the class-data archive" "$work/lib/zor_ebutil.jsa" "^zor-reflect: cannot write .*: it is the helper classes' class-data archive " \
  gen java.lang.Runnable -o "$work/lib/zor_ebutil.jsa"
refused "the archive's record" "$work/lib/zor_ebutil.jsa.record" "^zor-reflect: cannot write .*: it is the record of the class-data archive " \
  gen java.lang.Runnable -o "$work/lib/zor_ebutil.jsa.record"

# A device: a failed write is status 2, and the device stays.
"$exe" gen java.lang.Runnable -o /dev/full > "$work/run/stdout" 2> "$work/run/stderr"
status=$?
[ "$status" -eq 2 ] && [ "$(cat "$work/run/stderr")" = "zor-reflect: cannot write /dev/full: No space left on device" ] ||
  fail "/dev/full: status $status, $(cat "$work/run/stderr")"
[ -c /dev/full ] || fail "/dev/full is no longer a device"
"$exe" gen java.lang.Runnable -o /dev/null || fail "/dev/null: status $?"
[ -c /dev/null ] || fail "/dev/null is no longer a device"

# A FIFO: its reader gets the header.
mkfifo "$work/pipe"
cat "$work/pipe" > "$work/from-pipe" &
reader=$!
"$exe" gen java.lang.Runnable -o "$work/pipe" || fail "a FIFO: status $?"
[ -p "$work/pipe" ] || { fail "the FIFO is no longer one"; kill "$reader" 2>/dev/null; }
wait "$reader"
reader=
cmp -s "$work/from-pipe" "$work/expected.h" || fail "the FIFO's reader got $(wc -c < "$work/from-pipe") bytes"

# Links: the file at the end of the chain gets the header, the links stay;
# a link to no file yet gets its file.
mkdir "$work/out"
printf 'old\n' > "$work/out/real.h"
ln -s real.h "$work/out/link.h"
ln -s link.h "$work/out/link2.h"
ln -s "$work/out/new.h" "$work/out/dangling.h"
for link in link.h link2.h dangling.h; do
  "$exe" gen java.lang.Runnable -o "$work/out/$link" || fail "$link: status $?"
  [ -L "$work/out/$link" ] || fail "$link is no longer a link"
done
cmp -s "$work/out/real.h" "$work/expected.h" || fail "the linked file is not the header"
cmp -s "$work/out/new.h" "$work/expected.h" || fail "the dangling link's file is not the header"
[ "$(ls "$work/out" | paste -sd ' ' -)" = "dangling.h link.h link2.h new.h real.h" ] ||
  fail "left $(ls "$work/out" | paste -sd ' ' -)"

if [ "$failures" -gt 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "gen -o: all checks passed"
