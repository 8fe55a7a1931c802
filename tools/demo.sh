#!/usr/bin/env bash
# Shows what zor-reflect answers about a few JDK classes. Each command is
# printed as it can be pasted into a shell (from the directory the script was
# started in), followed by its output.
# usage: tools/demo.sh BUILD_DIR
set -u
build=${1:?usage: tools/demo.sh BUILD_DIR}
exe="$build/tools/zor-reflect"
[ -x "$exe" ] || { echo "demo: $exe not found; build first" >&2; exit 2; }

# A word as a shell reads it back: as it is when it holds only characters
# without a meaning to the shell, else in single quotes.
quote() {
  case $1 in
    *[!A-Za-z0-9_./:=,+@%-]* | '') printf "'%s'" "${1//\'/\'\\\'\'}" ;;
    *) printf '%s' "$1" ;;
  esac
}

run() {
  local line word
  line=$(quote "$exe")
  for word in "$@"; do line+=" $(quote "$word")"; done
  echo "\$ $line"
  "$exe" "$@"
  local status=$?
  [ "$status" -eq 0 ] || echo "(exit status $status)"
  echo
}

run class java.util.ArrayList
run ctor java.util.ArrayList '(I)'
run method java.util.ArrayList add '(Ljava/lang/Object;)'
run method java.util.ArrayList get '(I)'
run method java.lang.String indexOf '(I)'
run method java.lang.String indexOf
run method java.lang.String VALUEOF '(B)'
run field java.lang.String CASE_INSENSITIVE_ORDER
run --json method java.lang.String regionMatches '(ZILjava/lang/String;II)'
run --json field java.lang.Integer MAX_VALUE I
run members java.lang.Math abs
run field java.lang.ClassLoader parent
run class java.util.NoSuchList
