#!/usr/bin/env bash
# Every example in docs/zor-reflect.md is run, and what it prints (standard
# output, then standard error) must be what the page shows. An example is a
# line "$ zor-reflect ..." (or a pipe into zor-reflect) inside a ``` block;
# the lines after it, up to the next "$ " line or the end of the block, are
# its output. Programs are checked as well:
#   - a block after "<!-- example: PATH -->" must be the file SOURCE_DIR/PATH,
#     as it is;
#   - a block after "<!-- output of: NAME -->" must be what the program given
#     as NAME=PROGRAM prints, exactly.
# A block of code (```cpp, ```c) with neither mark fails: nothing on the page
# goes unchecked.
# usage: docs_test.sh DOC ZOR_REFLECT [SOURCE_DIR [NAME=PROGRAM...]]
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
doc=$1
zor_tool "$2"
src=${3:-}
shift $(($# < 3 ? $# : 3))
declare -A programs=()
for pair in "$@"; do programs[${pair%%=*}]=${pair#*=}; done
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

# check_block MARK BODY LINE: a marked block against its file or program.
check_block() {
  local mark=$1 body=$2 where="$doc:$3"
  examples=$((examples + 1))
  case $mark in
    example:*)
      local path=${mark#example:}
      if [ -z "$src" ]; then
        echo "FAIL $where: no source folder given for $path"
        failures=$((failures + 1))
      elif diff <(printf '%s' "$body") "$src/$path" >"$work/diff" 2>&1; then
        echo "ok   $where is $path"
      else
        echo "FAIL $where differs from $path"; sed 's/^/  /' "$work/diff"
        failures=$((failures + 1))
      fi ;;
    output:*)
      local name=${mark#output:}
      local program=${programs[$name]:-}
      if [ -z "$program" ]; then
        echo "FAIL $where: no program given for $name"
        failures=$((failures + 1))
      elif diff <(printf '%s' "$body") <("$program" 2>&1) >"$work/diff"; then
        echo "ok   $where is what $name prints"
      else
        echo "FAIL $where differs from what $name prints"; sed 's/^/  /' "$work/diff"
        failures=$((failures + 1))
      fi ;;
    code)
      echo "FAIL $where: a block of code with no example or output mark"
      failures=$((failures + 1)) ;;
  esac
}

in_block=0
command=""
expected=""
mark=""
marked=""
body=""
line_no=0
block_line=0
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
  line_no=$((line_no + 1))
  if [ "${line:0:3}" = '```' ]; then
    flush
    if [ "$in_block" -eq 0 ]; then
      block_line=$line_no body=""
      marked=$mark
      case ${line:3} in
        cpp | c | c++) [ -n "$marked" ] || marked=code ;;
      esac
      mark=""
    elif [ -n "$marked" ]; then
      check_block "$marked" "$body" "$block_line"
      marked=""
    fi
    in_block=$((1 - in_block))
    continue
  fi
  if [ "$in_block" -eq 0 ]; then
    case $line in
      '<!-- example: '*' -->') mark="example:${line#<!-- example: }"; mark=${mark% -->} ;;
      '<!-- output of: '*' -->') mark="output:${line#<!-- output of: }"; mark=${mark% -->} ;;
    esac
    continue
  fi
  if [ -n "$marked" ]; then
    body+="$line"$'\n'
    continue
  fi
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
zor_test_end
