#!/usr/bin/env bash
# zor-reflect as a user runs it: answers, output formats, exit status and the
# one-line messages of every failure.
# usage: zor_reflect_cli_test.sh ZOR_REFLECT FIXTURES_JAR
set -u
exe=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# check NAME RC STDOUT STDERR_REGEX [VAR=value ...] -- ARGS...
# STDOUT is compared exactly; STDERR_REGEX empty means nothing on stderr,
# otherwise exactly one line that matches it.
check() {
  local name=$1 rc=$2 out=$3 err=$4
  shift 4
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  env ${vars[@]+"${vars[@]}"} "$exe" "$@" >"$work/out" 2>"$work/err"
  local got=$?
  local problems=""
  [ "$got" -eq "$rc" ] || problems+=" exit status $got, expected $rc;"
  if [ "$(cat "$work/out")" != "$out" ]; then problems+=" stdout differs;"; fi
  if [ -z "$err" ]; then
    [ ! -s "$work/err" ] || problems+=" unexpected stderr;"
  else
    [ "$(wc -l <"$work/err")" -eq 1 ] || problems+=" stderr is not one line;"
    grep -Eq -- "$err" "$work/err" || problems+=" stderr does not match /$err/;"
  fi
  if [ -n "$problems" ]; then
    failures=$((failures + 1))
    echo "FAIL $name:$problems"
    echo "  stdout: $(cat "$work/out")"
    echo "  stderr: $(cat "$work/err")"
  else
    echo "ok   $name"
  fi
}

usage_hint='\(see zor-reflect --help\)$'

# ---- answers ----------------------------------------------------------------
check "class found" 0 $'class: java.lang.String\nexists: yes\nname: java.lang.String' "" -- \
  class java.lang.String
check "class slashed" 0 $'class: java/util/ArrayList\nexists: yes\nname: java.util.ArrayList' "" -- \
  class java/util/ArrayList
check "array class" 0 $'class: [I\nexists: yes\nname: [I' "" -- class '[I'
check "descriptor class" 0 $'class: Ljava/lang/String;\nexists: yes\nname: java.lang.String' "" -- \
  class 'Ljava/lang/String;'
check "class missing" 1 $'class: no.such.Klass\nexists: no\nname: (none)' "" -- class no.such.Klass
check "method" 0 $'class: java.lang.String\nname: charAt\nexists: yes\nsignature: (I)C\nreturnType: C\nuniqueName: charAt' "" -- \
  method java.lang.String charAt '(I)'
check "method in any case" 0 $'class: java.lang.String\nname: CHARAT\nexists: yes\nsignature: (I)C\nreturnType: C\nuniqueName: charAt' "" -- \
  method java.lang.String CHARAT '(I)'
# indexOf has several overloads: a signature selects one, but no single method has the name.
check "overload with signature" 0 $'class: java.lang.String\nname: indexOf\nexists: yes\nsignature: (I)I\nreturnType: I\nuniqueName: (none)' "" -- \
  method java.lang.String indexOf '(I)'
check "overloads without signature" 1 $'class: java.lang.String\nname: indexOf\nexists: yes\nsignature: (none)\nreturnType: (none)\nuniqueName: (none)' "" -- \
  method java.lang.String indexOf
check "method missing" 1 $'class: java.lang.String\nname: noSuchMethod\nexists: no\nsignature: (none)\nreturnType: (none)\nuniqueName: (none)' "" -- \
  method java.lang.String noSuchMethod
check "method of a missing class" 1 '{"class": "no.such.Klass", "name": "foo", "exists": false, "signature": null, "returnType": null, "uniqueName": null}' "" -- \
  --json method no.such.Klass foo
check "method json" 0 '{"class": "java.lang.String", "name": "indexOf", "exists": true, "signature": "(I)I", "returnType": "I", "uniqueName": null}' "" -- \
  --json method java.lang.String indexOf '(I)'
check "options after the question" 0 '{"class": "java.util.ArrayList", "name": "get", "exists": true, "signature": "(I)Ljava/lang/Object;", "returnType": "Ljava/lang/Object;", "uniqueName": "get"}' "" -- \
  method java.util.ArrayList get '(I)' --json
check "field" 0 $'class: java.lang.String\nname: CASE_INSENSITIVE_ORDER\nexists: yes\ntype: Ljava/util/Comparator;\nuniqueName: CASE_INSENSITIVE_ORDER' "" -- \
  field java.lang.String CASE_INSENSITIVE_ORDER
check "field with type json" 0 '{"class": "java.lang.Integer", "name": "MAX_VALUE", "exists": true, "type": "I", "uniqueName": "MAX_VALUE"}' "" -- \
  --json field java.lang.Integer MAX_VALUE I
check "field of a missing class" 1 '{"class": "no.Such", "name": "x", "exists": false, "type": null, "uniqueName": null}' "" -- \
  --json field no.Such x
check "ctor" 0 $'class: java.util.ArrayList\nexists: yes\nsignature: (I)V' "" -- ctor java.util.ArrayList '(I)'
check "ctor ambiguous" 1 $'class: java.util.ArrayList\nexists: yes\nsignature: (none)' "" -- ctor java.util.ArrayList
check "ctor of a missing class" 1 '{"class": "no.such.Klass", "exists": false, "signature": null}' "" -- \
  --json ctor no.such.Klass

# ---- the user's class path, text outside ASCII, JSON escapes ---------------------
check "user class path" 0 '{"class": "zortest.reflfix.Dog", "name": "create", "exists": true, "signature": "(Ljava/lang/String;)Lzortest/reflfix/Dog;", "returnType": "Lzortest/reflfix/Dog;", "uniqueName": "create"}' "" -- \
  --json --classpath "$fixtures" method zortest.reflfix.Dog create
check "class path option with =" 0 $'class: zortest.reflfix.Dog\nexists: yes\nsignature: (J)V' "" -- \
  --classpath="$fixtures" ctor zortest.reflfix.Dog '(I)'
check "non-ASCII field name" 0 '{"class": "zortest.reflfix.Dog", "name": "grüße", "exists": true, "type": "I", "uniqueName": "grüße"}' "" -- \
  --json --classpath "$fixtures" field zortest.reflfix.Dog 'grüße'
check "field name beyond the BMP" 0 $'class: zortest.reflfix.Dog\nname: \xf0\x9d\x90\x80lpha\nexists: yes\ntype: I\nuniqueName: \xf0\x9d\x90\x80lpha' "" -- \
  --classpath "$fixtures" field zortest.reflfix.Dog $'\xf0\x9d\x90\x80lpha'
check "json escapes" 1 '{"class": "a\"b\\c\td", "exists": false, "name": null}' "" -- \
  --json class $'a"b\\c\td'
check "a name after --" 1 $'class: -x\nexists: no\nname: (none)' "" -- class -- -x
check "ctor does not initialise" 0 $'class: zortest.reflfix.Exploding\nexists: yes\nsignature: (I)V' "" -- \
  --classpath "$fixtures" ctor zortest.reflfix.Exploding

# ---- usage errors -------------------------------------------------------------
"$exe" --help >"$work/help" 2>"$work/err"
help_rc=$?
for topic in '^usage: zor-reflect \[--json\] \[--classpath PATH\] class NAME$' \
    'method CLASS NAME \[SIGNATURE\]$' 'field CLASS NAME \[TYPE\]$' 'ctor CLASS \[SIGNATURE\]$' \
    '^  --json ' '^  --classpath PATH ' '^Exit status: 0 when everything asked was found' \
    '^  ZOR_EBUTIL_JAR ' '^  ZOR_REFLECT_JVM '; do
  grep -Eq -- "$topic" "$work/help" ||
    { echo "FAIL --help does not cover /$topic/"; failures=$((failures + 1)); }
done
[ "$help_rc" -eq 0 ] && [ ! -s "$work/err" ] ||
  { echo "FAIL --help: exit status $help_rc or stderr"; failures=$((failures + 1)); }
check "no question" 2 "" "^zor-reflect: no question given $usage_hint" --
check "unknown question" 2 "" "^zor-reflect: unknown question 'frob' $usage_hint" -- frob x
check "too few arguments" 2 "" "^zor-reflect: wrong number of arguments for 'method' $usage_hint" -- method java.lang.String
check "too many arguments" 2 "" "^zor-reflect: wrong number of arguments for 'class' $usage_hint" -- class a b
check "unknown option" 2 "" "^zor-reflect: unknown option --bogus $usage_hint" -- --bogus class a
check "class path without value" 2 "" "^zor-reflect: --classpath needs a value $usage_hint" -- class a --classpath
check "empty argument" 2 "" "^zor-reflect: argument 2 of 'method' is empty $usage_hint" -- method java.lang.String ''
check "not UTF-8" 2 "" "^zor-reflect: argument 2 is not UTF-8 text $usage_hint" -- class $'\xff'

# ---- failures -------------------------------------------------------------------
check "initialiser fails" 2 "" \
  "^zor-reflect: cannot load class zortest.reflfix.Exploding: java.lang.ExceptionInInitializerError, caused by java.lang.IllegalStateException: Exploding is never initialised$" -- \
  --classpath "$fixtures" method zortest.reflfix.Exploding touch
check "no Java VM" 2 "" "^zor-reflect: cannot load the Java VM: .*/nowhere/libjvm.so" \
  ZOR_REFLECT_JVM=/nowhere/libjvm.so -- class java.lang.String
check "not a Java VM" 2 "" "^zor-reflect: .* is not a Java VM library \(no JNI_CreateJavaVM\)$" \
  "ZOR_REFLECT_JVM=$(ldd "$exe" | awk '/libc\.so/ { print $3 }')" -- class java.lang.String
check "no helper jar" 2 "" "^zor-reflect: ZOR_EBUTIL_JAR names /nowhere/zor_ebutil.jar, which is not a file$" \
  ZOR_EBUTIL_JAR=/nowhere/zor_ebutil.jar -- class java.lang.String
check "jar without the helper classes" 2 "" \
  "^zor-reflect: cannot bind the helper classes in .*zor_test_fixtures.jar: java.lang.NoClassDefFoundError: com/morvik/javab/ReflClass(, caused by .*)?$" \
  "ZOR_EBUTIL_JAR=$fixtures" -- class java.lang.String

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
