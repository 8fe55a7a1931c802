#!/usr/bin/env bash
# Shows what zor-reflect answers about a few JDK classes. Each command is
# printed after a "# ..." line saying what it shows, as it can be pasted into
# a shell (from the directory the script was started in), followed by its
# output.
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

# Prints "# what it shows", then the command, then its output.
run() {
  local what=$1 line word
  shift
  line=$(quote "$exe")
  for word in "$@"; do line+=" $(quote "$word")"; done
  echo "# $what"
  echo "\$ $line"
  "$exe" "$@"
  local status=$?
  [ "$status" -eq 0 ] || echo "(exit status $status)"
  echo
}

run "A class the VM can load exists, under its own name" \
  class java.util.ArrayList
run "A constructor chosen by its parameters: ArrayList(int), which returns void (V)" \
  ctor java.util.ArrayList '(I)'
run "add(Object) returns boolean (Z); add has overloads, so the name alone is no unique match" \
  method java.util.ArrayList add '(Ljava/lang/Object;)'
run "ArrayList has one get, so its name alone is a unique match" \
  method java.util.ArrayList get '(I)'
run "indexOf(int) returns int (I); it is one of several indexOf methods" \
  method java.lang.String indexOf '(I)'
run "Overloads make a name alone ambiguous: no signature is chosen (exit status 1)" \
  method java.lang.String indexOf
run "Loose matching: the name in any case, and a byte argument widened to int, find valueOf(int)" \
  method java.lang.String VALUEOF '(B)'
run "A static field and its type" \
  field java.lang.String CASE_INSENSITIVE_ORDER
run "The answers as one JSON object: the regionMatches that takes a boolean first" \
  --json method java.lang.String regionMatches '(ZILjava/lang/String;II)'
run "A field checked against the type it should have (int)" \
  --json field java.lang.Integer MAX_VALUE I
run "Every member of a name: Math.abs for double, float, int and long" \
  members java.lang.Math abs
run "ClassLoader.parent, which Java reflection hides from getDeclaredFields, is found all the same" \
  field java.lang.ClassLoader parent
run "A class the VM cannot find: exists: no (exit status 1)" \
  class java.util.NoSuchList
