#!/usr/bin/env bash
# Shows what zor-reflect answers about a few JDK classes.
# usage: tools/demo.sh BUILD_DIR
set -u
build=${1:?usage: tools/demo.sh BUILD_DIR}
exe="$build/tools/zor-reflect"
[ -x "$exe" ] || { echo "demo: $exe not found; build first" >&2; exit 2; }

run() {
  echo "\$ zor-reflect $*"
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
run class java.util.NoSuchList
