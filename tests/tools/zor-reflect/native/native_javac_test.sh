#!/usr/bin/env bash
# zor-reflect native against javac -h: for the fixture classes, every
# prototype zor-reflect gives is one javac -h wrote, and none is missing;
# each method's short and long names are both the ones the JNI standard
# makes (the one in the prototype among them).
# Usage: native_javac_test.sh ZOR_REFLECT FIXTURES_JAR JAVAC_HEADER_DIR
set -euo pipefail
. "${BASH_SOURCE[0]%/*}/../tool_test.sh"
zor_tool "$1"
zor_reflect=$exe jar=$2 headers=$3

# javac's prototypes: the JNIEXPORT line joined with the parameter line after it.
for h in "$headers"/*.h; do
  awk '/^JNIEXPORT /{line=$0; getline params; sub(/^ */, "", params); print line params}' "$h"
done | sort > "$work/javac"

: > "$work/ours"
for class in zortest.natives.Nat_ive 'zortest.natives.Nat_ive$In$ner' 'zortest.natives.Nat_ive$In$ner$Deep'; do
  "$zor_reflect" -cp "$jar" native "$class" > "$work/answer" || fail "native $class: status $?"
  sed -n 's/^prototype: //p' "$work/answer" >> "$work/ours"
  # Each block's prototype names the block's short or long name.
  awk -v class="$class" '
    /^shortName: /{short=$2} /^longName: /{long=$2}
    /^prototype: /{ if (index($0, " " short "(") == 0 && index($0, " " long "(") == 0) { print "FAIL: " class ": " $0; bad=1 } }
    END {exit bad}' "$work/answer" || failures=$((failures + 1))
done
sort -o "$work/ours" "$work/ours"
diff -u "$work/javac" "$work/ours" || fail "the prototypes differ from javac -h's (- javac, + zor-reflect)"
[ "$(wc -l < "$work/javac")" -eq 10 ] || fail "javac -h wrote $(wc -l < "$work/javac") prototypes, not 10"

# The keys of one method in text and JSON, names beyond ASCII as UTF-8.
"$zor_reflect" -cp "$jar" --json native 'zortest.natives.Nat_ive$In$ner' > "$work/json" || fail "--json native: status $?"
[ "$(cat "$work/json")" = '{"class": "zortest.natives.Nat_ive$In$ner", "name": "inner", "descriptor": "(Lzortest/natives/Nat_ive;)Ljava/lang/String;", "static": false, "shortName": "Java_zortest_natives_Nat_1ive_00024In_00024ner_inner", "longName": "Java_zortest_natives_Nat_1ive_00024In_00024ner_inner__Lzortest_natives_Nat_1ive_2", "prototype": "JNIEXPORT jstring JNICALL Java_zortest_natives_Nat_1ive_00024In_00024ner_inner(JNIEnv *, jobject, jobject);"}' ] ||
  fail "--json native: $(cat "$work/json")"
"$zor_reflect" -cp "$jar" native zortest.natives.Nat_ive > "$work/text"
grep -A5 -x 'name: naïve' "$work/text" > "$work/block"
[ "$(cat "$work/block")" = 'name: naïve
descriptor: (Ljava/util/List;Lzortest/natives/Nat_ive$Problem;)Ljava/lang/Object;
static: yes
shortName: Java_zortest_natives_Nat_1ive_na_000efve
longName: Java_zortest_natives_Nat_1ive_na_000efve__Ljava_util_List_2Lzortest_natives_Nat_1ive_00024Problem_2
prototype: JNIEXPORT jobject JNICALL Java_zortest_natives_Nat_1ive_na_000efve(JNIEnv *, jclass, jobject, jthrowable);' ] ||
  fail "the block of naïve: $(cat "$work/block")"

# A class without native methods, and one that does not exist: nothing found.
status=0
"$zor_reflect" -cp "$jar" native zortest.natives.NoNatives > "$work/none" || status=$?
[ "$status" -eq 1 ] || fail "no natives: status $status, not 1"
[ "$(cat "$work/none")" = $'class: zortest.natives.NoNatives\nclassExists: yes' ] || fail "no natives: $(cat "$work/none")"
status=0
"$zor_reflect" -cp "$jar" native --register zortest.natives.Missing > "$work/missing" || status=$?
[ "$status" -eq 1 ] || fail "missing class: status $status, not 1"
# Options of other questions, and native in a batch, are usage errors.
status=0
"$zor_reflect" -cp "$jar" --register members zortest.natives.Nat_ive > /dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--register with members: status $status, not 2"
status=0
echo "native zortest.natives.Nat_ive" | "$zor_reflect" -cp "$jar" batch > "$work/batch" || status=$?
[ "$status" -eq 2 ] && grep -q "^error: line 1: 'native' is not taken in a batch line" "$work/batch" ||
  fail "native in a batch: status $status, $(cat "$work/batch")"

zor_test_end "native: all checks passed"
