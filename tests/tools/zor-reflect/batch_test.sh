#!/usr/bin/env bash
# zor-reflect batch over a few thousand questions made from member listings:
# each answer agrees with the member it was made from, and a spread of them
# is the answer that the same question gets on its own.
# usage: batch_test.sh ZOR_REFLECT FIXTURES_JAR
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"
fixtures=$2

classes=(java.lang.String java.util.ArrayList java.lang.Math java.lang.Thread java.util.HashMap
  java.lang.Integer java.lang.Character java.util.concurrent.ConcurrentHashMap java.lang.ClassLoader
  java.util.Collections zortest.reflfix.Dog zortest.refl.TwinBoth zortest.refl.VeiledChild)

# Questions: for every member, the exact question (with its descriptor), one
# in upper case, and one by name alone; a class and a members question per
# class; and some that find nothing.
for class in "${classes[@]}"; do
  "$exe" --json -cp "$fixtures" members "$class" >"$work/members" || fail "members $class"
  # Each question with a tag: "exact" for the question that names a member exactly
  # (and whose name no other field of the class has), "-" for the others.
  awk -v class="$class" '
    function value(key,   start) {
      if (!match($0, "\"" key "\": \"[^\"]*\"")) return ""
      start = RSTART + length(key) + 5
      return substr($0, start, RLENGTH - length(key) - 6)
    }
    function ask(tag, question) { print tag "\t" question }
    { kind[NR] = value("kind"); name[NR] = value("name"); desc[NR] = value("descriptor"); seen[kind[NR] name[NR]]++ }
    END {
      for (i = 1; i <= NR; i++) {
        q = "'\''"
        if (kind[i] == "ctor") {
          ask("-", "ctor " class " " q desc[i] q)
          continue
        }
        tag = kind[i] == "field" && seen[kind[i] name[i]] > 1 ? "-" : "exact"
        ask(tag, kind[i] " " class " " q name[i] q " " q desc[i] q)
        ask("-", kind[i] " " class " " q toupper(name[i]) q " " q desc[i] q)
        ask("-", kind[i] " " class " " q name[i] q)
      }
      ask("-", "class " class)
      ask("-", "members " class)
      ask("-", "method " class " noSuchMethodAnywhere")
      ask("-", "field " class " noSuchFieldAnywhere I")
    }' "$work/members" >>"$work/tagged"
done
printf -- '-\t%s\n' 'class no.such.Klass' 'method no.such.Klass foo' 'frob x' >>"$work/tagged"
cut -f2 "$work/tagged" >"$work/questions"
count=$(wc -l <"$work/questions")
[ "$count" -ge 3000 ] || fail "only $count questions"

# Under -Xcheck:jni, so that any misuse of JNI over thousands of questions
# (a local reference kept, a call with an exception pending) is told.
JAVA_TOOL_OPTIONS=-Xcheck:jni "$exe" --json -cp "$fixtures" batch --file "$work/questions" >"$work/answers" 2>"$work/err"
status=$?
if grep -v '^Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni$' "$work/err" >"$work/complaints"; then
  fail "the VM complained under -Xcheck:jni:"
  head -5 "$work/complaints"
fi
[ "$status" -eq 2 ] || fail "batch exit status $status, expected 2 (one bad line)"
[ "$(wc -l <"$work/answers")" -eq "$count" ] || fail "$(wc -l <"$work/answers") answers to $count questions"

# Every exact question selects the member it names: the signature (or type) is
# the descriptor asked for, and the member's own name is the name asked for.
paste "$work/tagged" "$work/answers" | awk -F '\t' '
  $1 != "exact" { next }
  {
    n = split($2, w, " ")
    for (i = 1; i <= n; i++) gsub("'\''", "", w[i])
    key = w[1] == "method" ? "signature" : "type"
    if (index($3, "\"" key "\": \"" w[4] "\"") == 0) { print "FAIL " $2 " -> " $3; bad++ }
    else if (index($3, "\"memberName\": \"" w[3] "\"") == 0) { print "FAIL own name: " $2 " -> " $3; bad++ }
    else good++
  }
  END { print "ok   " good + 0 " exact questions answered with their member"; exit bad > 0 }' ||
  failures=$((failures + 1))
grep -q '^{"line": '"$count"', "error": "unknown question '"'frob'"'"}$' "$work/answers" ||
  fail "the bad last line has no error object"

# A spread of the questions asked one at a time get the same answers.
step=$((count / 60))
asked=0
for ((i = 1; i <= count; i += step)); do
  line=$(sed -n "${i}p" "$work/questions")
  case $line in members* | frob*) continue ;; esac
  eval "set -- $line"
  alone=$("$exe" --json -cp "$fixtures" "$@")
  batched=$(sed -n "${i}p" "$work/answers")
  [ "$alone" = "$batched" ] || fail "line $i ($line): alone $alone, in the batch $batched"
  asked=$((asked + 1))
done
echo "ok   $asked of $count questions answered alike alone and in the batch"

zor_test_end
