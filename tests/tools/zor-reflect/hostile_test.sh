#!/usr/bin/env bash
# zor-reflect used as a careless user or an attacker would: a batch of ever
# new missing classes, a batch line without an end, closed standard streams,
# a Java runtime that cannot start, an archive that cannot be written and a
# helper jar named like its archive. Each gets a bounded run, a clear status
# and one line that says what happened.
# usage: hostile_test.sh ZOR_REFLECT JDK_HOME
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"
jdk_home=$2
helper="$(dirname "$exe")/../zor_ebutil.jar"
# Far above a run's own memory (some tens of MB, more under the sanitizers),
# far below what an unbounded run reaches in the same time (GBs).
rss_limit_kb=$((400 * 1024))

# measure SECONDS OUT ERR COMMAND...: runs COMMAND (which must exec the program,
# as env does, so that its pid is the program's) for at most SECONDS, then
# kills it; sets rc,
# killed (yes/no) and rss, its peak resident size in KB as last seen. With
# MEASURE_AFTER_OUTPUT=1 the SECONDS count from the first byte of OUT (a slow,
# loaded machine may take seconds to start the VM), for at most 120 s before.
measure() {
  local seconds=$1 out=$2 err=$3 ticks=0 now started=0
  shift 3
  "$@" >"$out" 2>"$err" </dev/null &
  local pid=$!
  rss=0 killed=no
  [ "${MEASURE_AFTER_OUTPUT:-0}" = 1 ] || started=1
  while kill -0 "$pid" 2>/dev/null; do
    now=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\).*/\1/p' "/proc/$pid/status" 2>/dev/null)
    [ -n "$now" ] && rss=$now
    if [ "$started" = 0 ]; then
      if [ -s "$out" ] || [ "$ticks" -ge 1200 ]; then started=1; ticks=0; fi
    elif [ "$ticks" -ge $((seconds * 10)) ] && [ "$killed" = no ]; then
      # KILL: a VM stalled in garbage collection never gets to act on TERM.
      kill -KILL "$pid" 2>/dev/null
      killed=yes
    fi
    sleep 0.1
    ticks=$((ticks + 1))
  done
  wait "$pid"
  rc=$?
}

# ---- a batch of missing classes ------------------------------------------------
# Each question about a class that cannot be found meets a Java exception;
# none may stay beyond its question. -Xcheck:jni tells a local reference
# count past the thread's capacity (32 here), which 300 kept exceptions pass.
seq 1 300 | sed 's/^/class no.such.Missing/' >"$work/missing300"
env JAVA_TOOL_OPTIONS=-Xcheck:jni "$exe" batch --file "$work/missing300" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 1 ] || [ "$(grep -c '	exists: no	' "$work/out")" -ne 300 ] ||
  grep -q WARNING "$work/out" "$work/err" || grep -vq '^Picked up JAVA_TOOL_OPTIONS' "$work/err"; then
  fail "missing classes under -Xcheck:jni: status $status, $(wc -l <"$work/out") answers; $(grep -h -m 2 WARNING "$work/out" "$work/err")"
else
  ok "missing classes under -Xcheck:jni"
fi
# With a small heap, 20 000 kept exceptions stall the run in garbage
# collection; freed with their questions, the run takes about a second.
seq 1 20000 | sed 's/^/class no.such.Missing/' >"$work/missing20000"
# The bound is generous for slow (sanitized, loaded) machines; a stalled run
# never ends by itself.
measure 120 "$work/out" "$work/err" env JAVA_TOOL_OPTIONS=-Xmx16m "$exe" batch --file "$work/missing20000"
if [ "$killed" = yes ] || [ "$rc" -ne 1 ] || [ "$(wc -l <"$work/out")" -ne 20000 ] || [ "$rss" -gt "$rss_limit_kb" ]; then
  fail "20000 missing classes with -Xmx16m: status $rc, killed $killed, $(wc -l <"$work/out") answers, peak RSS $rss KB"
else
  ok "20000 missing classes with -Xmx16m (peak RSS $rss KB)"
fi

# ---- batch lines of any length -------------------------------------------------
# /dev/zero is one line that never ends: answered as too long at once, read
# past with bounded memory until the run is stopped.
too_long='the line is longer than 1048576 bytes'
MEASURE_AFTER_OUTPUT=1 measure 3 "$work/out" "$work/err" env "$exe" batch --file /dev/zero
if [ "$killed" != yes ] || [ "$(head -n 1 "$work/out")" != "error: line 1: $too_long" ] || [ "$rss" -gt "$rss_limit_kb" ]; then
  fail "batch from /dev/zero: killed $killed, first answer '$(head -c 200 "$work/out")', peak RSS $rss KB"
else
  ok "batch from /dev/zero (peak RSS $rss KB)"
fi
# At the limit and one byte past it, with LF and CR LF: a line past the limit
# is one error answer, and the lines after it are answered as usual.
long="$work/long"
{
  head -c 1048577 /dev/zero | tr '\0' x; printf '\n'
  printf 'class java.lang.String\n'
  head -c 1048576 /dev/zero | tr '\0' x; printf '\r\n'
  head -c 1048577 /dev/zero | tr '\0' x; printf '\r\n'
  printf 'class java.lang.Integer\n'
  head -c 3000000 /dev/zero | tr '\0' x
} >"$long"
"$exe" batch --file "$long" >"$work/out" 2>"$work/err"
status=$?
got=$(cut -c 1-80 "$work/out")
expected=$(cut -c 1-80 <<EOF
error: line 1: $too_long
class: java.lang.String	exists: yes	name: java.lang.String
error: line 3: unknown question 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
error: line 4: $too_long
class: java.lang.Integer	exists: yes	name: java.lang.Integer
error: line 6: $too_long
EOF
)
if [ "$status" -ne 2 ] || [ "$got" != "$expected" ] || [ -s "$work/err" ]; then
  fail "lines at and past the limit: status $status, answers:"; echo "$got"
else
  ok "lines at and past the limit"
fi
"$exe" --json batch --file "$long" >"$work/out" 2>/dev/null
if [ "$(head -n 1 "$work/out")" != "{\"line\": 1, \"error\": \"$too_long\"}" ]; then
  fail "overlong line in JSON: $(head -c 200 "$work/out")"
else
  ok "overlong line in JSON"
fi

# ---- closed standard streams ---------------------------------------------------
# A closed stream's number would go to the first file the VM opens (its
# runtime image read as questions): zor-reflect refuses to start instead.
closed_hint='; give /dev/null for a stream that is not used$'
"$exe" batch <&- >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -ne 2 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
  ! grep -Eq "^zor-reflect: standard input is closed$closed_hint" "$work/err"; then
  fail "batch with stdin closed: status $status, $(wc -l <"$work/out") lines out, stderr $(head -c 200 "$work/err")"
else
  ok "batch with stdin closed"
fi
"$exe" class java.lang.String >&- 2>"$work/err" </dev/null
status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
  ! grep -Eq "^zor-reflect: standard output is closed$closed_hint" "$work/err"; then
  fail "stdout closed: status $status, stderr $(head -c 200 "$work/err")"
else
  ok "stdout closed"
fi
"$exe" class java.lang.String 2>&- >"$work/out" </dev/null
status=$?
if [ "$status" -ne 2 ] || [ -s "$work/out" ]; then
  fail "stderr closed: status $status, stdout $(head -c 200 "$work/out")"
else
  ok "stderr closed"
fi

# ---- a VM that ends the process itself ---------------------------------------
# A JAVA_HOME whose runtime has no image: the VM would print its error on
# stdout and _exit(1) before reading any option.
mkdir -p "$work/nojdk/lib/server"
cp "$jdk_home/lib/server/libjvm.so" "$work/nojdk/lib/server/"
for how in "JAVA_HOME=$work/nojdk" "ZOR_REFLECT_JVM=$work/nojdk/lib/server/libjvm.so"; do
  env "$how" "$exe" class java.lang.String >"$work/out" 2>"$work/err" </dev/null
  status=$?
  if [ "$status" -ne 2 ] || [ -s "$work/out" ] || [ "$(wc -l <"$work/err")" -ne 1 ] ||
    ! grep -Eq "^zor-reflect: the Java VM .*/nojdk/lib/server/libjvm.so belongs to an incomplete Java runtime: .*/nojdk has no lib/modules$" "$work/err"; then
    fail "runtime without its image (${how%%=*}): status $status, stdout '$(head -c 200 "$work/out")', stderr '$(head -c 300 "$work/err")'"
  else
    ok "runtime without its image (${how%%=*})"
  fi
done
# An archive that cannot be written (its name taken by a folder with a file in
# it, which neither zor-reflect nor the VM removes, as root too): the answer,
# then the VM's messages on stderr and zor-reflect's line, status 2.
archive_unwritable() {  # what, jar
  local what=$1 jar=$2
  env ZOR_EBUTIL_JAR="$jar" "$exe" --write-class-archive class java.lang.String >"$work/out" 2>"$work/err" </dev/null
  local status=$?
  if [ "$status" -ne 2 ] || [ "$(cat "$work/out")" != $'class: java.lang.String\nexists: yes\nname: java.lang.String' ] ||
    ! grep -q 'Unable to use shared archive' "$work/err" ||
    ! tail -n 1 "$work/err" | grep -Eq '^zor-reflect: the Java VM (aborted|exited with status [0-9]+) while writing the class-data archive$'; then
    fail "archive $what: status $status, stdout '$(cat "$work/out")', stderr '$(cat "$work/err")'"
  else
    ok "archive $what"
  fi
}
mkdir -p "$work/taken/zor_ebutil.jsa/inside"
cp "$helper" "$work/taken/zor_ebutil.jar"
archive_unwritable "name taken by a folder" "$work/taken/zor_ebutil.jar"
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$work/readonly"
  cp "$helper" "$work/readonly/zor_ebutil.jar"
  chmod a-w "$work/readonly"
  archive_unwritable "in a read-only folder" "$work/readonly/zor_ebutil.jar"
fi

# ---- the archive's path is never the jar's ------------------------------------
mkdir -p "$work/jsa"
cp "$helper" "$work/jsa/helper.jsa"
env ZOR_EBUTIL_JAR="$work/jsa/helper.jsa" "$exe" --write-class-archive class java.lang.String >"$work/out" 2>"$work/err" </dev/null
status=$?
if [ "$status" -ne 0 ] || ! cmp -s "$helper" "$work/jsa/helper.jsa" || [ ! -s "$work/jsa/helper.jsa.jsa" ]; then
  fail "helper jar named *.jsa: status $status, jar kept: $(cmp -s "$helper" "$work/jsa/helper.jsa" && echo yes || echo no), $(ls "$work/jsa")"
else
  ok "helper jar named *.jsa"
fi
env ZOR_EBUTIL_JAR="$work/jsa/helper.jsa" "$exe" class java.lang.String >"$work/out" 2>"$work/err" </dev/null
status=$?
if [ "$status" -ne 0 ] || [ -s "$work/err" ]; then
  fail "helper jar named *.jsa, then used: status $status, stderr '$(cat "$work/err")'"
else
  ok "helper jar named *.jsa, then used"
fi
# Under the archive's own name through a hard link: refused, the jar intact.
mkdir -p "$work/linked"
cp "$helper" "$work/linked/zor_ebutil.jar"
ln "$work/linked/zor_ebutil.jar" "$work/linked/zor_ebutil.jsa"
env ZOR_EBUTIL_JAR="$work/linked/zor_ebutil.jar" "$exe" --write-class-archive class java.lang.String >"$work/out" 2>"$work/err" </dev/null
status=$?
if [ "$status" -ne 2 ] || ! cmp -s "$helper" "$work/linked/zor_ebutil.jar" || [ -s "$work/out" ] ||
  ! grep -Eq '^zor-reflect: the class-data archive .*/linked/zor_ebutil.jsa would be the helper jar itself$' "$work/err"; then
  fail "archive linked to the jar: status $status, stderr '$(cat "$work/err")'"
else
  ok "archive linked to the jar"
fi

zor_test_end
