#!/usr/bin/env bash
# How a zor-reflect run ends. Without VM options from the environment the
# process ends once its answers are written, without the VM's shutdown: the
# answers are still whole (a large batch through a pipe that is read slowly)
# and the exit status is the run's. Options from the environment may ask the
# VM for work at its end; then the VM is stopped as usual, and that work is
# done (a log written at the VM's exit).
# usage: end_test.sh ZOR_REFLECT
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"

# ---- the answers are whole, the status is the run's --------------------------
# Each case: the exit status expected, then the command line after zor-reflect.
cases=(
  "0|method java.lang.String indexOf (I)"
  "1|method java.lang.String noSuchMethod"
  "0|--json members java.lang.String"
  "1|class no.such.Type"
)
for row in "${cases[@]}"; do
  IFS='|' read -r expected words <<<"$row"
  # shellcheck disable=SC2086  # the words are split on purpose
  timeout "$limit" "$exe" $words >"$work/file.out" 2>"$work/file.err"
  rc=$?
  # The same answers through a pipe whose reader starts late, and with the VM
  # stopped as usual (an option from the environment that asks for nothing).
  # shellcheck disable=SC2086
  timeout "$limit" "$exe" $words 2>"$work/pipe.err" | (sleep 0.3; cat >"$work/pipe.out")
  piped=${PIPESTATUS[0]}
  # shellcheck disable=SC2086
  JAVA_TOOL_OPTIONS=-Xshare:auto timeout "$limit" "$exe" $words >"$work/stopped.out" 2>/dev/null
  stopped=$?
  if [ "$rc" != "$expected" ] || [ "$piped" != "$expected" ] || [ "$stopped" != "$expected" ]; then
    fail "$words: exit status $rc, through a pipe $piped, VM stopped $stopped; expected $expected"
  elif [ ! -s "$work/file.out" ] || ! cmp -s "$work/file.out" "$work/pipe.out" ||
    ! cmp -s "$work/file.out" "$work/stopped.out"; then
    fail "$words: the answers differ ($(wc -c <"$work/file.out"), $(wc -c <"$work/pipe.out") through a pipe, $(wc -c <"$work/stopped.out") with the VM stopped)"
  elif [ -s "$work/file.err" ] || [ -s "$work/pipe.err" ]; then
    fail "$words: stderr $(head -c 300 "$work/file.err" "$work/pipe.err")"
  else
    echo "ok   $words"
  fi
done

# A batch whose answers are many times what a pipe holds: every one arrives.
for i in $(seq 1 40); do echo "members java.lang.String"; echo "method java.lang.Thread noSuchMethod"; done >"$work/questions"
timeout "$limit" "$exe" --json batch --file "$work/questions" >"$work/batch.out"
rc=$?
timeout "$limit" "$exe" --json batch --file "$work/questions" | (sleep 0.3; cat >"$work/batch-pipe.out")
piped=${PIPESTATUS[0]}
lines=$(wc -l <"$work/batch-pipe.out")
size=$(wc -c <"$work/batch-pipe.out")
if [ "$rc" = 1 ] && [ "$piped" = 1 ] && [ "$lines" = 80 ] && [ "$size" -gt 262144 ] &&
  cmp -s "$work/batch.out" "$work/batch-pipe.out"; then
  echo "ok   a batch of $size bytes through a pipe"
else
  fail "batch: exit status $rc, through a pipe $piped, $lines lines of 80, $size bytes"
fi

# ---- work asked of the VM's end is done --------------------------------------
for variable in JAVA_TOOL_OPTIONS _JAVA_OPTIONS; do
  rm -f "$work/exit.log"
  out=$(env "$variable=-Xlog:gc+heap+exit:file=$work/exit.log" timeout "$limit" "$exe" class java.lang.String 2>/dev/null)
  rc=$?
  if [ "$rc" = 0 ] && [ "$out" = $'class: java.lang.String\nexists: yes\nname: java.lang.String' ] &&
    grep -q 'garbage-first heap' "$work/exit.log" 2>/dev/null; then
    echo "ok   $variable asks for a log at the VM's exit: written"
  else
    fail "$variable asks for a log at the VM's exit: exit status $rc, log: $(head -c 300 "$work/exit.log" 2>&1)"
  fi
done

zor_test_end
