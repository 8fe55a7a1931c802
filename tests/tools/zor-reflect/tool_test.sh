# shellcheck shell=bash
# What every shell test of zor-reflect starts with, sourced before its first
# check:
#   zor_tool PATH   the program under test, as $exe; the test fails at once
#                   when PATH is no program
#   $work           a scratch folder, removed at exit (a test that sets $work
#                   before it sources this keeps its own folder); a test that
#                   must stop something first defines zor_at_exit
#   $limit          seconds after which a run of the tool counts as hanging
#   fail WHAT, ok WHAT
#                   a check's result; fail counts it in $failures
#   expect NAME STATUS STDOUT STDERR [VAR=value ...] -- ARGS...
#                   runs $exe ARGS (VARs set, reading $input or nothing, in
#                   $dir or here, through $runner if set) and checks its exit
#                   status, its stdout exactly and its stderr: exactly STDERR,
#                   or with expect_stderr=line, nothing when STDERR is empty
#                   and else one line that matches the regex STDERR
#   zor_test_end [MESSAGE]
#                   the verdict: with a failed check "N check(s) failed" and
#                   exit status 1, else MESSAGE (if given) and status 0
# Nothing from the caller's environment chooses the class path, the VM or its
# options.
unset CLASSPATH JAVA_HOME ZOR_REFLECT_JVM ZOR_EBUTIL_JAR JAVA_TOOL_OPTIONS _JAVA_OPTIONS
failures=0
limit=60
expect_stderr=exact
zor_at_exit() { :; }
if [ -z "${work:-}" ]; then
  work=$(mktemp -d)
  trap 'zor_at_exit; chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
else
  trap 'zor_at_exit' EXIT
fi

zor_tool() {
  exe=$1
  [ -f "$exe" ] && [ -x "$exe" ] || { echo "FAIL no zor-reflect program at '$exe'"; exit 1; }
}

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
ok() { echo "ok   $*"; }

expect() {
  local name=$1 rc=$2 out=$3 err=$4
  shift 4
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  local got=0
  (cd "${dir:-.}" && ${runner:-} env ${vars[@]+"${vars[@]}"} timeout "$limit" "$exe" "$@") \
    <"${input:-/dev/null}" >"$work/out" 2>"$work/err" || got=$?
  local problems=""
  [ "$got" -eq "$rc" ] || problems+=" exit status $got, expected $rc;"
  [ "$(cat "$work/out")" = "$out" ] || problems+=" stdout differs;"
  if [ "$expect_stderr" = exact ]; then
    [ "$(cat "$work/err")" = "$err" ] || problems+=" stderr differs;"
  elif [ -z "$err" ]; then
    [ ! -s "$work/err" ] || problems+=" unexpected stderr;"
  else
    [ "$(wc -l <"$work/err")" -eq 1 ] || problems+=" stderr is not one line;"
    grep -Eq -- "$err" "$work/err" || problems+=" stderr does not match /$err/;"
  fi
  if [ -n "$problems" ]; then
    fail "$name:$problems"
    echo "  stdout: $(cat "$work/out")"
    echo "  stderr: $(cat "$work/err")"
  else
    ok "$name"
  fi
}

zor_test_end() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  [ $# -eq 0 ] || echo "$1"
  exit 0
}
