#!/usr/bin/env bash
# Every example in docs/zor-reflect.md is run, and what it prints (standard
# output, then standard error) must be what the page shows. An example is a
# line "$ zor-reflect ..." (or a pipe into zor-reflect) inside a ``` block;
# the lines after it, up to the next "$ " line or the end of the block, are
# its output.
# usage: zor_reflect_docs_test.sh DOC ZOR_REFLECT
set -u
doc=$1
exe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset CLASSPATH JAVA_HOME
failures=0
examples=0

zor-reflect() { "$exe" "$@"; }

# run COMMAND EXPECTED
run() {
  local got
  got=$(eval "$1" 2>&1)
  examples=$((examples + 1))
  if [ "$got" = "$2" ]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$got") | sed 's/^/  /'
    failures=$((failures + 1))
  fi
}

in_block=0
command=""
expected=""
flush() {
  if [ -n "$command" ]; then
    # Blank lines at the end of an example's output separate it from the next.
    while [ "${expected%$'\n'}" != "$expected" ]; do expected=${expected%$'\n'}; done
    run "$command" "$expected"
  fi
  command=""
  expected=""
}
while IFS= read -r line; do
  if [ "${line:0:3}" = '```' ]; then
    flush
    in_block=$((1 - in_block))
    continue
  fi
  [ "$in_block" -eq 1 ] || continue
  if [ "${line:0:2}" = '$ ' ]; then
    flush
    command=${line:2}
  elif [ -n "$command" ]; then
    if [ -z "$expected" ] && [ "$line" != "" ]; then expected=$line
    elif [ -n "$expected" ] || [ "$line" != "" ]; then expected+=$'\n'$line
    fi
  fi
done <"$doc"
flush

[ "$examples" -gt 0 ] || { echo "FAIL no examples found in $doc"; failures=$((failures + 1)); }
if [ "$failures" -ne 0 ]; then
  echo "$failures example(s) failed"
  exit 1
fi
