#!/usr/bin/env bash
# zor-reflect as a user runs it: answers, output formats, exit status and the
# one-line messages of every failure.
# usage: zor_reflect_cli_test.sh ZOR_REFLECT FIXTURES_JAR JAR_TOOL JDK_HOME VERSION
set -u
exe=$1
fixtures=$2
jar_tool=$3
jdk_home=$4
version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Nothing from the caller's environment chooses the class path or the VM.
unset CLASSPATH JAVA_HOME ZOR_REFLECT_JVM ZOR_EBUTIL_JAR
# A question that hangs fails its case instead of the whole run.
limit=60

# The fixtures without the classes that some fixtures need: a class whose
# superclass is missing, a class with a parameter type that is missing.
broken="$work/broken"
mkdir -p "$broken"
(cd "$broken" && "$jar_tool" xf "$fixtures" zortest/reflfix/broken &&
  rm zortest/reflfix/broken/OrphanParent.class zortest/reflfix/broken/Gone.class) ||
  { echo "FAIL cannot make the class path without OrphanParent and Gone"; exit 1; }

# check NAME RC STDOUT STDERR_REGEX [VAR=value ...] -- ARGS...
# STDOUT is compared exactly; STDERR_REGEX empty means nothing on stderr,
# otherwise exactly one line that matches it. zor-reflect reads $input (or
# nothing) and runs in $dir (or the working directory).
check() {
  local name=$1 rc=$2 out=$3 err=$4
  shift 4
  local vars=()
  while [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  (cd "${dir:-.}" && env ${vars[@]+"${vars[@]}"} timeout "$limit" "$exe" "$@") <"${input:-/dev/null}" >"$work/out" 2>"$work/err"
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

# The text answers of method and field questions, key by key.
# method_text CLASS NAME EXISTS SIGNATURE RETURN STATIC MEMBER DECLARED UNIQUE
method_text() {
  printf 'class: %s\nname: %s\nclassExists: yes\nexists: %s\nsignature: %s\nreturnType: %s\nstatic: %s\nmemberName: %s\ndeclaringClass: %s\nuniqueName: %s' "$@"
}
# field_text CLASS NAME EXISTS TYPE STATIC MEMBER DECLARED UNIQUE [AMBIGUOUS (no)]
field_text() {
  printf 'class: %s\nname: %s\nclassExists: yes\nexists: %s\ntype: %s\nstatic: %s\nmemberName: %s\ndeclaringClass: %s\nuniqueName: %s\nambiguous: %s' \
    "${@:1:8}" "${9:-no}"
}
none='(none)'

# ---- answers ----------------------------------------------------------------
check "class found" 0 $'class: java.lang.String\nexists: yes\nname: java.lang.String' "" -- \
  class java.lang.String
check "class slashed" 0 $'class: java/util/ArrayList\nexists: yes\nname: java.util.ArrayList' "" -- \
  class java/util/ArrayList
check "array class" 0 $'class: [I\nexists: yes\nname: [I' "" -- class '[I'
check "descriptor class" 0 $'class: Ljava/lang/String;\nexists: yes\nname: java.lang.String' "" -- \
  class 'Ljava/lang/String;'
check "class missing" 1 $'class: no.such.Klass\nexists: no\nname: (none)' "" -- class no.such.Klass
check "method" 0 "$(method_text java.lang.String charAt yes '(I)C' C no charAt java.lang.String charAt)" "" -- \
  method java.lang.String charAt '(I)'
check "method in any case" 0 "$(method_text java.lang.String CHARAT yes '(I)C' C no charAt java.lang.String charAt)" "" -- \
  method java.lang.String CHARAT '(I)'
# The own name is told also where the name is overloaded and uniqueName has none.
check "own name of an overload" 0 \
  "$(method_text java.lang.String VALUEOF yes '(I)Ljava/lang/String;' 'Ljava/lang/String;' yes valueOf java.lang.String "$none")" "" -- \
  method java.lang.String VALUEOF '(B)'
check "overload with signature" 0 "$(method_text java.lang.String indexOf yes '(I)I' I no indexOf java.lang.String "$none")" "" -- \
  method java.lang.String indexOf '(I)'
# An overloaded name without a signature: how many overloads, and the question that lists them.
check "overloads without signature" 1 \
  "$(method_text java.lang.String indexOf yes '(5 overloads: zor-reflect members java.lang.String indexOf)' "$none" "$none" "$none" "$none" "$none")"$'\noverloads: 5' "" -- \
  method java.lang.String indexOf
check "overloads without signature, json" 1 \
  '{"class": "java.lang.String", "name": "indexOf", "classExists": true, "exists": true, "signature": null, "returnType": null, "static": null, "memberName": null, "declaringClass": null, "uniqueName": null, "overloads": 5}' "" -- \
  --json method java.lang.String indexOf
check "method missing" 1 \
  "$(method_text java.lang.String noSuchMethod no "$none" "$none" "$none" "$none" "$none" "$none")" "" -- \
  method java.lang.String noSuchMethod
# A given return type is honoured: indexOf(int) returns I, not V.
check "return type that does not match" 1 \
  "$(method_text java.lang.String indexOf yes "$none" "$none" "$none" "$none" "$none" "$none")" "" -- \
  method java.lang.String indexOf '(I)V'
check "return type that matches" 0 "$(method_text java.lang.String indexOf yes '(I)I' I no indexOf java.lang.String "$none")" "" -- \
  method java.lang.String indexOf '(I)I'
check "inherited method" 0 \
  "$(method_text zortest.reflfix.Dog weigh yes '()J' J no weigh zortest.reflfix.Animal weigh)" "" -- \
  -cp "$fixtures" method zortest.reflfix.Dog weigh
check "exact case finds the name" 0 "$(method_text java.lang.String charAt yes '(I)C' C no charAt java.lang.String charAt)" "" -- \
  --exact-case method java.lang.String charAt
check "exact case refuses another case" 1 \
  "$(method_text java.lang.String CHARAT no "$none" "$none" "$none" "$none" "$none" "$none")" "" -- \
  --exact-case method java.lang.String CHARAT
# Loosely, roll() and ROLL(int) are two methods of one name: the spelling as
# asked selects first (as for fields), and a third spelling selects neither.
check "loose case: roll as spelt" 0 "$(method_text zortest.reflfix.Dog roll yes '()V' V no roll zortest.reflfix.Dog "$none")" "" -- \
  -cp "$fixtures" method zortest.reflfix.Dog roll
check "loose case: ROLL as spelt" 0 "$(method_text zortest.reflfix.Dog ROLL yes '(I)V' V no ROLL zortest.reflfix.Dog "$none")" "" -- \
  -cp "$fixtures" method zortest.reflfix.Dog ROLL
check "loose case sees two spellings" 1 \
  "$(method_text zortest.reflfix.Dog Roll yes '(2 overloads: zor-reflect members zortest.reflfix.Dog Roll)' "$none" "$none" "$none" "$none" "$none")"$'\noverloads: 2' "" -- \
  -cp "$fixtures" method zortest.reflfix.Dog Roll
check "exact case sees one spelling" 0 "$(method_text zortest.reflfix.Dog roll yes '()V' V no roll zortest.reflfix.Dog roll)" "" -- \
  -cp "$fixtures" --exact-case method zortest.reflfix.Dog roll
check "constructor as <init>" 0 "$(method_text java.util.ArrayList '<init>' yes '(I)V' V no '<init>' java.util.ArrayList "$none")" "" -- \
  method java.util.ArrayList '<init>' '(I)'
check "only constructor as <init>" 0 "$(method_text java.lang.Object '<init>' yes '()V' V no '<init>' java.lang.Object '<init>')" "" -- \
  method java.lang.Object '<init>'
# <init> names the constructors with exact case only, for method and members alike.
check "<INIT> is no constructor" 1 \
  "$(method_text java.util.ArrayList '<INIT>' no "$none" "$none" "$none" "$none" "$none" "$none")" "" -- \
  method java.util.ArrayList '<INIT>' '(I)'
check "members <INIT>" 1 $'class: java.util.ArrayList\nname: <INIT>\nclassExists: yes' "" -- \
  members java.util.ArrayList '<INIT>'
check "method of a missing class" 1 '{"class": "no.such.Klass", "name": "foo", "classExists": false, "exists": false, "signature": null, "returnType": null, "static": null, "memberName": null, "declaringClass": null, "uniqueName": null}' "" -- \
  --json method no.such.Klass foo
check "method json" 0 '{"class": "java.lang.String", "name": "indexOf", "classExists": true, "exists": true, "signature": "(I)I", "returnType": "I", "static": false, "memberName": "indexOf", "declaringClass": "java.lang.String", "uniqueName": null}' "" -- \
  --json method java.lang.String indexOf '(I)'
check "options after the question" 0 '{"class": "java.util.ArrayList", "name": "get", "classExists": true, "exists": true, "signature": "(I)Ljava/lang/Object;", "returnType": "Ljava/lang/Object;", "static": false, "memberName": "get", "declaringClass": "java.util.ArrayList", "uniqueName": "get"}' "" -- \
  method java.util.ArrayList get '(I)' --json
check "field" 0 "$(field_text java.lang.String CASE_INSENSITIVE_ORDER yes 'Ljava/util/Comparator;' yes CASE_INSENSITIVE_ORDER java.lang.String CASE_INSENSITIVE_ORDER)" "" -- \
  field java.lang.String CASE_INSENSITIVE_ORDER
check "field with type json" 0 '{"class": "java.lang.Integer", "name": "MAX_VALUE", "classExists": true, "exists": true, "type": "I", "static": true, "memberName": "MAX_VALUE", "declaringClass": "java.lang.Integer", "uniqueName": "MAX_VALUE", "ambiguous": false}' "" -- \
  --json field java.lang.Integer MAX_VALUE I
check "field in another case" 0 "$(field_text zortest.reflfix.Dog KINGDOM yes 'Ljava/lang/String;' yes kingdom zortest.reflfix.Animal kingdom)" "" -- \
  -cp "$fixtures" field zortest.reflfix.Dog KINGDOM
check "field in another case, exact case" 1 "$(field_text zortest.reflfix.Dog KINGDOM no "$none" "$none" "$none" "$none" "$none")" "" -- \
  -cp "$fixtures" --exact-case field zortest.reflfix.Dog KINGDOM
# count and COUNT are both fields of Dog: the exact spelling selects.
check "field of two spellings" 0 "$(field_text zortest.reflfix.Dog count yes I no count zortest.reflfix.Dog "$none")" "" -- \
  -cp "$fixtures" field zortest.reflfix.Dog count
check "instance field" 0 "$(field_text zortest.reflfix.Dog legs yes I no legs zortest.reflfix.Animal legs)" "" -- \
  -cp "$fixtures" field zortest.reflfix.Dog legs
check "field hidden from reflection" 0 "$(field_text java.lang.ClassLoader parent yes 'Ljava/lang/ClassLoader;' no parent java.lang.ClassLoader parent)" "" -- \
  field java.lang.ClassLoader parent
check "ambiguous field" 1 "$(field_text zortest.refl.TwinBoth TWIN yes "$none" "$none" "$none" "$none" "$none" yes)" "" -- \
  -cp "$fixtures" field zortest.refl.TwinBoth TWIN
check "field of a missing class" 1 '{"class": "no.Such", "name": "x", "classExists": false, "exists": false, "type": null, "static": null, "memberName": null, "declaringClass": null, "uniqueName": null, "ambiguous": null}' "" -- \
  --json field no.Such x
check "ctor" 0 $'class: java.util.ArrayList\nexists: yes\nsignature: (I)V' "" -- ctor java.util.ArrayList '(I)'
check "ctor with V" 0 $'class: java.util.ArrayList\nexists: yes\nsignature: (I)V' "" -- ctor java.util.ArrayList '(I)V'
check "ctor ambiguous" 1 $'class: java.util.ArrayList\nexists: yes\nsignature: (none)' "" -- ctor java.util.ArrayList
check "ctor of a missing class" 1 '{"class": "no.such.Klass", "exists": false, "signature": null}' "" -- \
  --json ctor no.such.Klass

# ---- members ---------------------------------------------------------------------
check "members of a name" 0 "$(printf '%s\n' \
  'kind    modifiers  name  descriptor             type  declared in' \
  'method  public     feed  (D)V                   V     zortest.reflfix.Animal' \
  'method  public     feed  (I)V                   V     zortest.reflfix.Animal' \
  'method  public     feed  (J)V                   V     zortest.reflfix.Animal' \
  'method  public     feed  (Ljava/lang/Object;)V  V     zortest.reflfix.Animal' \
  'method  public     feed  (Ljava/lang/String;)V  V     zortest.reflfix.Animal')" "" -- \
  -cp "$fixtures" members zortest.reflfix.Dog FEED
check "members of an interface" 0 "$(printf '%s\n' \
  'kind    modifiers            name         descriptor            type                declared in' \
  'field   public static final  NAME_LIMIT   I                     I                   zortest.reflfix.Named' \
  'method  public abstract      displayName  ()Ljava/lang/String;  Ljava/lang/String;  zortest.reflfix.Named')" "" -- \
  -cp "$fixtures" members zortest.reflfix.Named
check "members json" 0 '{"class": "java.lang.Runnable", "kind": "method", "name": "run", "descriptor": "()V", "type": "V", "static": false, "declaringClass": "java.lang.Runnable", "access": "public", "modifiers": ["abstract"]}' "" -- \
  --json members java.lang.Runnable
check "members <init>" 0 "$(printf '%s\n' \
  'kind  modifiers  name    descriptor  type  declared in' \
  'ctor  public     <init>  ()V         V     zortest.reflfix.Animal' \
  'ctor  public     <init>  (I)V        V     zortest.reflfix.Animal')" "" -- \
  -cp "$fixtures" members zortest.reflfix.Animal '<init>'
check "members of the exact name only" 0 "$(printf '%s\n' \
  'kind    modifiers  name  descriptor  type  declared in' \
  'method  public     roll  ()V         V     zortest.reflfix.Dog')" "" -- \
  -cp "$fixtures" --exact-case members zortest.reflfix.Dog roll
check "members json of a field" 0 '{"class": "zortest.refl.TwinBoth", "kind": "field", "name": "TWIN", "descriptor": "I", "type": "I", "static": true, "declaringClass": "zortest.refl.TwinA", "access": "public", "modifiers": ["static", "final"]}
{"class": "zortest.refl.TwinBoth", "kind": "field", "name": "TWIN", "descriptor": "J", "type": "J", "static": true, "declaringClass": "zortest.refl.TwinB", "access": "public", "modifiers": ["static", "final"]}' "" -- \
  -cp "$fixtures" --json members zortest.refl.TwinBoth TWIN
# A bridge that stands for no method of its own class is a member, declared by its own class:
# a visibility bridge over a package-private base; a covariant bridge (Derived.make()Object) is not.
check "a visibility bridge is a method" 0 "$(printf '%s\n' 'class: java.lang.StringBuilder' 'name: capacity' \
  'classExists: yes' 'exists: yes' 'signature: ()I' 'returnType: I' 'static: no' 'memberName: capacity' \
  'declaringClass: java.lang.StringBuilder' 'uniqueName: capacity')" "" -- method java.lang.StringBuilder capacity
check "members lists a visibility bridge, not the base's method" 0 "$(printf '%s\n' \
  'kind    modifiers                name   descriptor                              type                declared in' \
  'method  public synthetic bridge  label  (Ljava/lang/String;)Ljava/lang/String;  Ljava/lang/String;  zortest.refl.ShownOverHidden')" "" -- \
  -cp "$fixtures" members zortest.refl.ShownOverHidden label
# --declared: what the class declares, as javap -p lists it, bridges and all; nothing inherited.
printf '%s\n' 'members zortest.refl.Base HIDDEN' 'members zortest.refl.Base hook' 'members zortest.refl.Nest put' \
  >"$work/declared-questions"
check "members --declared" 0 "$(printf '%s\n' \
  'kind    modifiers                name    descriptor            type                declared in' \
  'field   public                   size    I                     I                   zortest.refl.Derived' \
  'ctor    public                   <init>  ()V                   V                   zortest.refl.Derived' \
  'method  public                   hook    (I)V                  V                   zortest.refl.Derived' \
  'method  public synthetic bridge  make    ()Ljava/lang/Object;  Ljava/lang/Object;  zortest.refl.Derived' \
  'method  public                   make    ()Ljava/lang/String;  Ljava/lang/String;  zortest.refl.Derived' \
  'method  public                   name    ()Ljava/lang/String;  Ljava/lang/String;  zortest.refl.Derived' \
  'method  public                   shared  ()I                   I                   zortest.refl.Derived')" "" -- \
  -cp "$fixtures" members --declared zortest.refl.Derived
check "members --declared of an inherited name" 1 $'class: zortest.reflfix.Dog\nname: feed\nclassExists: yes' "" -- \
  -cp "$fixtures" members --declared zortest.reflfix.Dog feed
check "members --declared json: private, protected, package" 0 "$(printf '%s\n' \
  '{"class": "zortest.refl.Base", "name": "HIDDEN", "classExists": true, "members": [{"kind": "method", "name": "hidden", "descriptor": "()V", "type": "V", "static": false, "declaringClass": "zortest.refl.Base", "access": "private", "modifiers": []}]}' \
  '{"class": "zortest.refl.Base", "name": "hook", "classExists": true, "members": [{"kind": "method", "name": "hook", "descriptor": "(J)V", "type": "V", "static": false, "declaringClass": "zortest.refl.Base", "access": "protected", "modifiers": []}]}' \
  '{"class": "zortest.refl.Nest", "name": "put", "classExists": true, "members": [{"kind": "method", "name": "put", "descriptor": "(Ljava/lang/Object;)V", "type": "V", "static": false, "declaringClass": "zortest.refl.Nest", "access": "public", "modifiers": []}, {"kind": "method", "name": "put", "descriptor": "(Lzortest/refl/Nest;)V", "type": "V", "static": false, "declaringClass": "zortest.refl.Nest", "access": "package", "modifiers": []}]}')" "" -- \
  -cp "$fixtures" --json --declared batch --file "$work/declared-questions"
check "members --declared json: final, native" 0 \
  '{"class": "java.lang.Object", "kind": "method", "name": "getClass", "descriptor": "()Ljava/lang/Class;", "type": "Ljava/lang/Class;", "static": false, "declaringClass": "java.lang.Object", "access": "public", "modifiers": ["final", "native"]}' "" -- \
  --json --declared members java.lang.Object getClass
check "--declared is an option of members" 2 "" "--declared is an option of members $usage_hint" -- \
  --declared method java.lang.String length
# A nested class written with dots, as javap takes it, when no class of that name exists.
check "class: a nested class written with dots" 0 $'class: java.util.Map.Entry\nexists: yes\nname: java.util.Map$Entry' "" -- \
  class java.util.Map.Entry
check "field: a class nested two deep, written with dots" 0 \
  "$(field_text zortest.refl.Nesting.Inner.Deep depth yes I no depth 'zortest.refl.Nesting$Inner$Deep' depth)" "" -- \
  -cp "$fixtures" field zortest.refl.Nesting.Inner.Deep depth
check "ctor: a nested class written with dots" 0 \
  $'class: java.util.AbstractMap.SimpleEntry\nexists: yes\nsignature: (Ljava/lang/Object;Ljava/lang/Object;)V' "" -- \
  ctor java.util.AbstractMap.SimpleEntry '(Ljava/lang/Object;Ljava/lang/Object;)'
check "a dotted name that is no nested class either" 1 $'class: java.util.Map.Nothing\nexists: no\nname: (none)' "" -- \
  class java.util.Map.Nothing
check "members of no such name" 1 $'class: java.lang.String\nname: noSuch\nclassExists: yes' "" -- members java.lang.String noSuch
check "members of a missing class" 1 '{"class": "no.Such", "classExists": false}' "" -- --json members no.Such

# ---- no code of the classes asked about runs ----------------------------------------
# Each initialiser would exit, halt, print, loop, throw or start a thread that
# never ends; every question is answered as if it were not there.
for init in Exits Halts Prints Loops Throws StartsThread; do
  c=zortest.reflfix.init.$init
  check "$init: class" 0 "class: $c"$'\nexists: yes\nname: '"$c" "" -- -cp "$fixtures" class "$c"
  check "$init: method" 0 "$(method_text "$c" touch yes '(I)I' I yes touch "$c" touch)" "" -- \
    -cp "$fixtures" method "$c" touch
  check "$init: field" 0 "$(field_text "$c" value yes I yes value "$c" value)" "" -- -cp "$fixtures" field "$c" value
  check "$init: ctor" 0 "class: $c"$'\nexists: yes\nsignature: (I)V' "" -- -cp "$fixtures" ctor "$c"
  check "$init: members" 0 "$(printf '%s\n' \
    'kind   modifiers      name   descriptor  type  declared in' \
    "field  public static  value  I           I     $c")" "" -- -cp "$fixtures" members "$c" value
done

# Class code that would run only if the class asked about were initialised:
# an interface constant whose value calls Exits, a superclass, and a class
# that uses Exits only as a field and a parameter type.
c=zortest.reflfix.init
check "interface constant that would exit" 0 "$(field_text $c.ExitsInInterface value yes I yes value $c.ExitsInInterface value)" "" -- \
  -cp "$fixtures" field $c.ExitsInInterface value
check "interface constant that would exit: members" 0 "$(printf '%s\n' \
  'kind   modifiers            name   descriptor  type  declared in' \
  "field  public static final  value  I           I     $c.ExitsInInterface")" "" -- -cp "$fixtures" members $c.ExitsInInterface
check "superclass that would exit: method" 0 "$(method_text $c.ExitsChild touch yes '(I)I' I yes touch $c.Exits touch)" "" -- \
  -cp "$fixtures" method $c.ExitsChild touch
check "superclass that would exit: field" 0 "$(field_text $c.ExitsChild value yes I yes value $c.Exits value)" "" -- \
  -cp "$fixtures" field $c.ExitsChild value
check "superclass that would exit: ctor" 0 "class: $c.ExitsChild"$'\nexists: yes\nsignature: ()V' "" -- \
  -cp "$fixtures" ctor $c.ExitsChild
check "parameter type that would exit" 0 \
  "$(method_text $c.UsesExits take yes "(L${c//.//}/Exits;)V" V yes take $c.UsesExits take)" "" -- \
  -cp "$fixtures" method $c.UsesExits take
check "field type that would exit" 0 "$(field_text $c.UsesExits held yes "L${c//.//}/Exits;" no held $c.UsesExits held)" "" -- \
  -cp "$fixtures" field $c.UsesExits held

# ---- names with a tab, a line feed or a backslash -----------------------------------
# Odd's member names get a tab, a line feed and a backslash (the class file
# allows them); its copy comes before the fixtures on the class path.
odd="$work/odd"
mkdir -p "$odd"
(cd "$odd" && "$jar_tool" xf "$fixtures" zortest/reflfix/Odd.class &&
  perl -0777 -pi -e 's/tabQname/tab\tname/g; s/nlQname/nl\nname/g; s/bsQname/bs\\name/g' zortest/reflfix/Odd.class) ||
  { echo "FAIL cannot make the class with odd names"; exit 1; }
printf '%s\n' $'members zortest.reflfix.Odd "tab\tname"' 'members zortest.reflfix.Odd "bs\\name"' >"$work/odd-questions"
check "members: a name with a line feed" 0 "$(printf '%s\n' \
  'kind    modifiers  name      descriptor  type  declared in' \
  'method  public     nl\nname  (I)V        V     zortest.reflfix.Odd')" "" -- \
  -cp "$odd:$fixtures" members zortest.reflfix.Odd $'nl\nname'
check "members json: names with a tab and a backslash" 0 "$(printf '%s\n' \
  '{"class": "zortest.reflfix.Odd", "name": "tab\tname", "classExists": true, "members": [{"kind": "field", "name": "tab\tname", "descriptor": "I", "type": "I", "static": false, "declaringClass": "zortest.reflfix.Odd", "access": "public", "modifiers": []}]}' \
  '{"class": "zortest.reflfix.Odd", "name": "bs\\name", "classExists": true, "members": [{"kind": "field", "name": "bs\\name", "descriptor": "J", "type": "J", "static": true, "declaringClass": "zortest.reflfix.Odd", "access": "public", "modifiers": ["static"]}]}')" "" -- \
  --json -cp "$odd:$fixtures" batch --file "$work/odd-questions"
check "field with a tab" 0 "$(field_text zortest.reflfix.Odd 'tab\tname' yes I no 'tab\tname' zortest.reflfix.Odd 'tab\tname')" "" -- \
  -cp "$odd:$fixtures" field zortest.reflfix.Odd $'tab\tname'
check "field with a backslash" 0 '{"class": "zortest.reflfix.Odd", "name": "bs\\name", "classExists": true, "exists": true, "type": "J", "static": true, "memberName": "bs\\name", "declaringClass": "zortest.reflfix.Odd", "uniqueName": "bs\\name", "ambiguous": false}' "" -- \
  --json -cp "$odd:$fixtures" field zortest.reflfix.Odd 'bs\name'
check "method with a line feed" 0 "$(method_text zortest.reflfix.Odd 'nl\nname' yes '(I)V' V no 'nl\nname' zortest.reflfix.Odd 'nl\nname')" "" -- \
  -cp "$odd:$fixtures" method zortest.reflfix.Odd $'nl\nname'

# ---- the user's class path, text outside ASCII, JSON escapes ---------------------
check "user class path" 0 '{"class": "zortest.reflfix.Dog", "name": "create", "classExists": true, "exists": true, "signature": "(Ljava/lang/String;)Lzortest/reflfix/Dog;", "returnType": "Lzortest/reflfix/Dog;", "static": true, "memberName": "create", "declaringClass": "zortest.reflfix.Dog", "uniqueName": "create"}' "" -- \
  --json --classpath "$fixtures" method zortest.reflfix.Dog create
check "class path option with =" 0 $'class: zortest.reflfix.Dog\nexists: yes\nsignature: (J)V' "" -- \
  --classpath="$fixtures" ctor zortest.reflfix.Dog '(I)'
check "non-ASCII field name" 0 '{"class": "zortest.reflfix.Dog", "name": "grüße", "classExists": true, "exists": true, "type": "I", "static": false, "memberName": "grüße", "declaringClass": "zortest.reflfix.Dog", "uniqueName": "grüße", "ambiguous": false}' "" -- \
  --json --classpath "$fixtures" field zortest.reflfix.Dog 'grüße'
check "field name beyond the BMP" 0 "$(field_text zortest.reflfix.Dog $'\xf0\x9d\x90\x80lpha' yes I no $'\xf0\x9d\x90\x80lpha' zortest.reflfix.Dog $'\xf0\x9d\x90\x80lpha')" "" -- \
  --classpath "$fixtures" field zortest.reflfix.Dog $'\xf0\x9d\x90\x80lpha'
check "json escapes" 1 '{"class": "a\"b\\c\td", "exists": false, "name": null}' "" -- \
  --json class $'a"b\\c\td'
check "a name after --" 1 $'class: -x\nexists: no\nname: (none)' "" -- class -- -x
check "ctor does not initialise" 0 $'class: zortest.reflfix.Exploding\nexists: yes\nsignature: (I)V' "" -- \
  --classpath "$fixtures" ctor zortest.reflfix.Exploding

# ---- usage errors -------------------------------------------------------------
"$exe" --help >"$work/help" 2>"$work/err"
help_rc=$?
for topic in '^usage: zor-reflect \[OPTIONS\] class NAME$' \
    'method CLASS NAME \[SIGNATURE\]$' 'field CLASS NAME \[TYPE\]$' 'ctor CLASS \[SIGNATURE\]$' \
    'members \[--declared\] CLASS \[NAME\]$' 'batch \[--file FILE\]$' '--declared ' \
    '^  --json ' '^  --exact-case ' '^  -cp PATH, --class-path PATH, --classpath PATH$' '^  --version ' \
    '^Exit status: 0 when everything asked was found' \
    '^  ZOR_EBUTIL_JAR ' '^  CLASSPATH ' '^  JAVA_HOME ' '^  ZOR_REFLECT_JVM '; do
  grep -Eq -- "$topic" "$work/help" ||
    { echo "FAIL --help does not cover /$topic/"; failures=$((failures + 1)); }
done
[ "$help_rc" -eq 0 ] && [ ! -s "$work/err" ] ||
  { echo "FAIL --help: exit status $help_rc or stderr"; failures=$((failures + 1)); }
check "version" 0 "zor-reflect $version" "" -- --version
check "no question" 2 "" "^zor-reflect: no question given $usage_hint" --
check "unknown question" 2 "" "^zor-reflect: unknown question 'frob' $usage_hint" -- frob x
check "too few arguments" 2 "" "^zor-reflect: wrong number of arguments for 'method' $usage_hint" -- method java.lang.String
check "too many arguments" 2 "" "^zor-reflect: wrong number of arguments for 'class' $usage_hint" -- class a b
check "unknown option" 2 "" "^zor-reflect: unknown option --bogus $usage_hint" -- --bogus class a
check "class path without value" 2 "" "^zor-reflect: --classpath needs a value $usage_hint" -- class a --classpath
check "-cp without value" 2 "" "^zor-reflect: -cp needs a value $usage_hint" -- class a -cp
check "empty argument" 2 "" "^zor-reflect: argument 2 of 'method' is empty $usage_hint" -- method java.lang.String ''
check "not UTF-8" 2 "" "^zor-reflect: argument 2 is not UTF-8 text $usage_hint" -- class $'\xff'
check "batch with arguments" 2 "" "^zor-reflect: batch takes no arguments" -- batch x
check "--file without batch" 2 "" "^zor-reflect: --file is an option of batch $usage_hint" -- --file x class a
# Signatures, types and class names that are no JNI descriptors are refused.
while IFS='|' read -r what question err; do
  read -r -a words <<<"$question"
  check "malformed: $what" 2 "" "^zor-reflect: $err $usage_hint" -- "${words[@]}"
done <<'CASES'
no closing parenthesis|method java.lang.String indexOf (|'\(' is not a JNI method signature: '\)' is missing
no opening parenthesis|method java.lang.String indexOf )V|'\)V' is not a JNI method signature: it does not start with '\('
unterminated class|method java.lang.String indexOf (Lfoo|'\(Lfoo' is not a JNI method signature: no parameter type at 'Lfoo'
two return types|method java.lang.String indexOf (I)VV|'\(I\)VV' is not a JNI method signature: text after the return type: 'V'
no such type letter|method java.lang.String indexOf (Q)V|'\(Q\)V' is not a JNI method signature: no parameter type at 'Q\)V'
bad return type|method java.lang.String indexOf (I)Q|'\(I\)Q' is not a JNI method signature: no return type at 'Q'
empty class in a parameter|method java.lang.String indexOf (L;)V|'\(L;\)V' is not a JNI method signature: no parameter type at 'L;\)V'
ctor no closing parenthesis|ctor java.util.ArrayList (I|'\(I' is not a JNI method signature: '\)' is missing
ctor returning I|ctor java.util.ArrayList (I)I|a constructor returns V, not I: '\(I\)I'
<init> returning I|method java.util.ArrayList <init> (I)I|a constructor returns V, not I: '\(I\)I'
field type V|field java.lang.Integer MAX_VALUE V|'V' is not a JNI field type or class name
field type array of nothing|field java.lang.Integer MAX_VALUE [Q|'\[Q' is not a JNI field type or class name
field type with parentheses|field java.lang.Integer MAX_VALUE (I)|'\(I\)' is not a JNI field type or class name
class name with two dots|class java..lang|'java\.\.lang' is not a class name
class name of a bare bracket|method [ length|'\[' is not a class name
CASES

# ---- conventions: class path, VM, output ---------------------------------------------
dog_ctor=$'class: zortest.reflfix.Dog\nexists: yes\nsignature: (J)V'
check "-cp" 0 "$dog_ctor" "" -- -cp "$fixtures" ctor zortest.reflfix.Dog '(I)'
check "--class-path" 0 "$dog_ctor" "" -- --class-path "$fixtures" ctor zortest.reflfix.Dog '(I)'
check "--class-path=" 0 "$dog_ctor" "" -- --class-path="$fixtures" ctor zortest.reflfix.Dog '(I)'
check "CLASSPATH" 0 "$dog_ctor" "" "CLASSPATH=$fixtures" -- ctor zortest.reflfix.Dog '(I)'
check "an option beats CLASSPATH" 1 $'class: zortest.reflfix.Dog\nexists: no\nsignature: (none)' "" \
  "CLASSPATH=$fixtures" -- -cp "$work" ctor zortest.reflfix.Dog '(I)'
# Without -cp and CLASSPATH the class path is the working directory, as for
# javap; a CLASSPATH that is set but empty stays empty.
dir="$odd" check "no class path: the working directory" 0 $'class: zortest.reflfix.Odd\nexists: yes\nname: zortest.reflfix.Odd' "" -- \
  class zortest.reflfix.Odd
dir="$odd" check "empty CLASSPATH" 1 $'class: zortest.reflfix.Odd\nexists: no\nname: (none)' "" "CLASSPATH=" -- \
  class zortest.reflfix.Odd
dir="$odd" check "empty -cp" 1 $'class: zortest.reflfix.Odd\nexists: no\nname: (none)' "" -- \
  -cp "" class zortest.reflfix.Odd
# A class path entry "dir/*" (or "*") stands for the directory's .jar and .JAR
# files, as the java launcher expands it.
mkdir -p "$work/jars" "$work/upper" "$work/zips" "$work/nojars"
cp "$fixtures" "$work/jars/fixtures.jar"
cp "$fixtures" "$work/upper/FIXTURES.JAR"
cp "$fixtures" "$work/zips/fixtures.zip"
while IFS='|' read -r what rc exists signature where path; do
  dir=${where:+$work/$where} check "wildcard: $what" "$rc" \
    "$(printf 'class: zortest.reflfix.Dog\nexists: %s\nsignature: %s' "$exists" "$signature")" "" -- \
    -cp "${path//WORK/$work}" ctor zortest.reflfix.Dog '(I)'
done <<'CASES'
dir/*|0|yes|(J)V||WORK/jars/*
*, in the directory|0|yes|(J)V|jars|*
.JAR files|0|yes|(J)V||WORK/nojars/*:WORK/upper/*
not a jar|1|no|(none)||WORK/zips/*
a file called *.jar is no wildcard|1|no|(none)||WORK/jars/*.jar
CASES
check "JAVA_HOME" 0 $'class: java.lang.String\nexists: yes\nname: java.lang.String' "" "JAVA_HOME=$jdk_home" -- \
  class java.lang.String
# JAVA_HOME is the one whose VM is loaded: one whose libjvm.so is an empty
# file fails to load. (An empty file, not a link to a library: the sanitizer
# build would count the name that the dynamic loader keeps for the link.)
libc=$(ldd "$exe" | awk '/libc\.so/ { print $3 }')
mkdir -p "$work/fakejdk/lib/server"
: >"$work/fakejdk/lib/server/libjvm.so"
check "JAVA_HOME is used" 2 "" "^zor-reflect: cannot load the Java VM: $work/fakejdk/lib/server/libjvm.so: " \
  "JAVA_HOME=$work/fakejdk" -- class java.lang.String
# A JDK 8 keeps it in jre/lib/ARCH/server, a JRE 8 in lib/ARCH/server.
case $(uname -m) in
  x86_64) arch=amd64 ;;
  aarch64) arch=aarch64 ;;
  *) arch="" ;;
esac
if [ -n "$arch" ]; then
  for layout in jdk8/jre jre8; do
    mkdir -p "$work/$layout/lib/$arch/server"
    : >"$work/$layout/lib/$arch/server/libjvm.so"
    check "JAVA_HOME of a ${layout%%/*}" 2 "" "^zor-reflect: cannot load the Java VM: $work/$layout/lib/$arch/server/libjvm.so: " \
      "JAVA_HOME=$work/${layout%%/*}" -- class java.lang.String
  done
fi
check "JAVA_HOME without a VM" 2 "" "^zor-reflect: JAVA_HOME is $work, which holds no Java VM library \(no $work/lib/server/libjvm.so\)$" \
  "JAVA_HOME=$work" -- class java.lang.String
check "ZOR_REFLECT_JVM beats JAVA_HOME" 0 $'class: java.lang.String\nexists: yes\nname: java.lang.String' "" \
  "JAVA_HOME=$work" "ZOR_REFLECT_JVM=$jdk_home/lib/server/libjvm.so" -- class java.lang.String
# A name cannot forge a line of the answer: control characters are escaped.
check "control characters escaped" 1 $'class: x\\nexists: yes\\x01\nexists: no\nname: (none)' "" -- class $'x\nexists: yes\x01'
check "backslash escaped" 1 $'class: a\\\\nb\nexists: no\nname: (none)' "" -- class 'a\nb'
for question in "--version" "class java.lang.String" "members java.lang.Object" "batch"; do
  read -r -a words <<<"$question"
  timeout "$limit" "$exe" "${words[@]}" <<<"class java.lang.String" >/dev/full 2>"$work/err"
  rc=$?
  if [ "$rc" -eq 2 ] && grep -Eq '^zor-reflect: cannot write to standard output: No space left on device$' "$work/err"; then
    echo "ok   $question > /dev/full"
  else
    echo "FAIL $question > /dev/full: exit status $rc, stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
done

# ---- batch ------------------------------------------------------------------------------
printf '%s\n' "method java.lang.String indexOf '(I)'" 'field java.lang.Integer MAX_VALUE I' >"$work/two"
check "batch" 0 "$(printf '%s\n' \
  $'class: java.lang.String\tname: indexOf\tclassExists: yes\texists: yes\tsignature: (I)I\treturnType: I\tstatic: no\tmemberName: indexOf\tdeclaringClass: java.lang.String\tuniqueName: (none)' \
  $'class: java.lang.Integer\tname: MAX_VALUE\tclassExists: yes\texists: yes\ttype: I\tstatic: yes\tmemberName: MAX_VALUE\tdeclaringClass: java.lang.Integer\tuniqueName: MAX_VALUE\tambiguous: no')" "" -- \
  batch --file "$work/two"
input="$work/two" check "batch from stdin, json" 0 "$(printf '%s\n' \
  '{"class": "java.lang.String", "name": "indexOf", "classExists": true, "exists": true, "signature": "(I)I", "returnType": "I", "static": false, "memberName": "indexOf", "declaringClass": "java.lang.String", "uniqueName": null}' \
  '{"class": "java.lang.Integer", "name": "MAX_VALUE", "classExists": true, "exists": true, "type": "I", "static": true, "memberName": "MAX_VALUE", "declaringClass": "java.lang.Integer", "uniqueName": "MAX_VALUE", "ambiguous": false}')" "" -- \
  --json batch
# Bad lines get an error each, and the lines after them are answered.
printf '%s\n' 'class java.lang.String' 'frob x' '' "method java.lang.String indexOf '(Q)V'" \
  'class "unclosed' 'class a --json' 'members zortest.reflfix.broken.NeedsGone' 'members java.lang.Runnable' \
  'class zortest.reflfix.broken.Orphan' 'class no.Such' >"$work/mixed"
check "batch with bad lines" 2 "$(printf '%s\n' \
  '{"class": "java.lang.String", "exists": true, "name": "java.lang.String"}' \
  '{"line": 2, "error": "unknown question '"'frob'"'"}' \
  '{"line": 3, "error": "no question given"}' \
  '{"line": 4, "error": "'"'(Q)V'"' is not a JNI method signature: no parameter type at '"'Q)V'"'"}' \
  '{"line": 5, "error": "a quote (\") is not closed"}' \
  '{"line": 6, "error": "option --json is not taken in a batch line"}' \
  '{"line": 7, "error": "cannot read the members of class zortest.reflfix.broken.NeedsGone: java.lang.NoClassDefFoundError: zortest/reflfix/broken/Gone"}' \
  '{"class": "java.lang.Runnable", "classExists": true, "members": [{"kind": "method", "name": "run", "descriptor": "()V", "type": "V", "static": false, "declaringClass": "java.lang.Runnable", "access": "public", "modifiers": ["abstract"]}]}' \
  '{"line": 9, "error": "cannot load class zortest.reflfix.broken.Orphan: java.lang.NoClassDefFoundError: zortest/reflfix/broken/OrphanParent, caused by java.lang.ClassNotFoundException: zortest.reflfix.broken.OrphanParent"}' \
  '{"class": "no.Such", "exists": false, "name": null}')" "" -- \
  --json -cp "$broken" batch --file "$work/mixed"
printf '%s\n' 'class java.lang.String' 'class no.Such' "method java.lang.String CHARAT '(I)'" >"$work/missing"
check "batch with something not found, text" 1 "$(printf '%s\n' \
  $'class: java.lang.String\texists: yes\tname: java.lang.String' \
  $'class: no.Such\texists: no\tname: (none)' \
  $'class: java.lang.String\tname: CHARAT\tclassExists: yes\texists: no\tsignature: (none)\treturnType: (none)\tstatic: (none)\tmemberName: (none)\tdeclaringClass: (none)\tuniqueName: (none)')" "" -- \
  --exact-case batch --file "$work/missing"
printf '%s\n' "--exact-case method java.lang.String CHARAT '(I)'" "method java.lang.String CHARAT \"(I)\"" \
  'members java.lang.Math ABS' >"$work/perline"
check "batch: --exact-case per line, double quotes, members as text" 1 "$(printf '%s\n' \
  $'class: java.lang.String\tname: CHARAT\tclassExists: yes\texists: no\tsignature: (none)\treturnType: (none)\tstatic: (none)\tmemberName: (none)\tdeclaringClass: (none)\tuniqueName: (none)' \
  $'class: java.lang.String\tname: CHARAT\tclassExists: yes\texists: yes\tsignature: (I)C\treturnType: C\tstatic: no\tmemberName: charAt\tdeclaringClass: java.lang.String\tuniqueName: charAt' \
  $'class: java.lang.Math\tname: ABS\tclassExists: yes\tmember: method static abs (D)D java.lang.Math public,static\tmember: method static abs (F)F java.lang.Math public,static\tmember: method static abs (I)I java.lang.Math public,static\tmember: method static abs (J)J java.lang.Math public,static')" "" -- \
  batch --file "$work/perline"
printf '%s\n' 'members --declared java.util.ArrayList trimToSize' 'members java.util.ArrayList stream' \
  'members --declared java.util.ArrayList stream' >"$work/declared-lines"
check "batch: --declared per line" 1 "$(printf '%s\n' \
  $'class: java.util.ArrayList\tname: trimToSize\tclassExists: yes\tmember: method instance trimToSize ()V java.util.ArrayList public' \
  $'class: java.util.ArrayList\tname: stream\tclassExists: yes\tmember: method instance stream ()Ljava/util/stream/Stream; java.util.Collection public' \
  $'class: java.util.ArrayList\tname: stream\tclassExists: yes')" "" -- \
  batch --file "$work/declared-lines"
# A program that asks one question at a time gets each answer before it asks the next.
coproc asker { timeout "$limit" "$exe" batch 2>/dev/null; }
answers=()
for question in 'class java.lang.String' 'class java.util.ArrayList'; do
  printf '%s\n' "$question" >&"${asker[1]}"
  IFS= read -r -t "$limit" answer <&"${asker[0]}" || answer="(no answer before the input ended)"
  answers+=("$answer")
done
exec {asker[1]}>&-
wait "$asker_PID"
expected_answers=$'class: java.lang.String\texists: yes\tname: java.lang.String|class: java.util.ArrayList\texists: yes\tname: java.util.ArrayList'
if [ "${answers[0]}|${answers[1]}" = "$expected_answers" ]; then
  echo "ok   batch answers each question before the next is asked"
else
  echo "FAIL batch answers as the questions come: ${answers[*]}"
  failures=$((failures + 1))
fi
printf '%s\n' $'class \xf0\x9d\x90\x80.Bad[' >"$work/beyond"
check "batch error about a name beyond the BMP" 2 $'{"line": 1, "error": "\'\xf0\x9d\x90\x80.Bad[\' is not a class name"}' "" -- \
  --json batch --file "$work/beyond"
# A message is escaped once: as JSON in JSON, as text in text and on stderr.
printf '%s\n' $'class "a\tb["' >"$work/tabbed"
check "batch error escaped once, json" 2 '{"line": 1, "error": "'"'a\\tb['"' is not a class name"}' "" -- \
  --json batch --file "$work/tabbed"
check "batch error escaped once, text" 2 "error: line 1: 'a\\tb[' is not a class name" "" -- \
  batch --file "$work/tabbed"
check "usage error escaped once" 2 "" "^zor-reflect: 'a\\\\tb\[' is not a class name $usage_hint" -- class $'a\tb['
check "batch file missing" 2 "" "^zor-reflect: cannot read $work/nowhere: No such file or directory$" -- \
  batch --file "$work/nowhere"

# ---- failures -------------------------------------------------------------------
check "initialiser that would fail is not run" 0 \
  "$(method_text zortest.reflfix.Exploding touch yes '(I)I' I yes touch zortest.reflfix.Exploding touch)" "" -- \
  --classpath "$fixtures" method zortest.reflfix.Exploding touch
check "missing superclass" 2 "" \
  "^zor-reflect: cannot load class zortest.reflfix.broken.Orphan: java.lang.NoClassDefFoundError: zortest/reflfix/broken/OrphanParent(, caused by .*)?$" -- \
  -cp "$broken" field zortest.reflfix.broken.Orphan own
check "missing superclass, class question" 2 "" \
  "^zor-reflect: cannot load class zortest.reflfix.broken.Orphan: java.lang.NoClassDefFoundError: zortest/reflfix/broken/OrphanParent" -- \
  -cp "$broken" class zortest.reflfix.broken.Orphan
check "missing parameter type" 2 "" \
  "^zor-reflect: cannot read the members of class zortest.reflfix.broken.NeedsGone: java.lang.NoClassDefFoundError: zortest/reflfix/broken/Gone$" -- \
  -cp "$broken" method zortest.reflfix.broken.NeedsGone use
check "missing parameter type, class question" 2 "" \
  "^zor-reflect: cannot read the members of class zortest.reflfix.broken.NeedsGone: java.lang.NoClassDefFoundError: zortest/reflfix/broken/Gone$" -- \
  -cp "$broken" class zortest.reflfix.broken.NeedsGone
check "missing parameter type, ctor question" 2 "" \
  "^zor-reflect: cannot read the members of class zortest.reflfix.broken.NeedsGone: java.lang.NoClassDefFoundError: zortest/reflfix/broken/Gone$" -- \
  -cp "$broken" ctor zortest.reflfix.broken.NeedsGone
check "no Java VM" 2 "" "^zor-reflect: cannot load the Java VM: .*/nowhere/libjvm.so" \
  ZOR_REFLECT_JVM=/nowhere/libjvm.so -- class java.lang.String
check "not a Java VM" 2 "" "^zor-reflect: .* is not a Java VM library \(no JNI_CreateJavaVM\)$" \
  "ZOR_REFLECT_JVM=$libc" -- class java.lang.String
check "no helper jar" 2 "" "^zor-reflect: ZOR_EBUTIL_JAR names /nowhere/zor_ebutil.jar, which is not a file$" \
  ZOR_EBUTIL_JAR=/nowhere/zor_ebutil.jar -- class java.lang.String
check "jar without the helper classes" 2 "" \
  "^zor-reflect: cannot bind the helper classes in .*zor_test_fixtures.jar: java.lang.NoClassDefFoundError: com/morvik/javab/ReflClass(, caused by .*)?$" \
  "ZOR_EBUTIL_JAR=$fixtures" -- class java.lang.String

# ---- the helper classes' class-data archive ------------------------------------
# A copy of the helper jar with its own archive: written by --write-class-archive,
# then used; stale, damaged or missing, the answers and the silence stay.
helper="$(dirname "$exe")/../zor_ebutil.jar"
archived="$work/archived"
mkdir -p "$archived"
cp "$helper" "$archived/zor_ebutil.jar"
charAt="$(method_text java.lang.String charAt yes '(I)C' C no charAt java.lang.String charAt)"
use_copy="ZOR_EBUTIL_JAR=$archived/zor_ebutil.jar"
check "archive written" 0 "$charAt" "" "$use_copy" -- --write-class-archive method java.lang.String charAt '(I)'
if [ -s "$archived/zor_ebutil.jsa" ]; then echo "ok   archive file"; else
  failures=$((failures + 1)); echo "FAIL archive file: no $archived/zor_ebutil.jsa"; fi
# Whether the last run took the helper classes from the archive.
from_archive() {
  (env "$use_copy" JAVA_TOOL_OPTIONS="-Xlog:class+load:file=$work/loaded" "$exe" "$@") >/dev/null 2>&1
  grep -q 'ReflClass source: shared objects file' "$work/loaded"
}
if from_archive -cp "$fixtures" method java.lang.String charAt '(I)'; then echo "ok   archive used"; else
  failures=$((failures + 1)); echo "FAIL archive used: the helper classes came from the jar"; fi
check "answer from the archive" 0 "$charAt" "" "$use_copy" -- method java.lang.String charAt '(I)'
check "archive with a class path" 0 \
  "$(method_text zortest.reflfix.Dog weigh yes '()J' J no weigh zortest.reflfix.Animal weigh)" "" "$use_copy" -- \
  -cp "$fixtures" method zortest.reflfix.Dog weigh
touch -d '+1 hour' "$archived/zor_ebutil.jar"
check "archive older than the jar" 0 "$charAt" "" "$use_copy" -- method java.lang.String charAt '(I)'
if from_archive method java.lang.String charAt '(I)'; then
  failures=$((failures + 1)); echo "FAIL stale archive: still used"; else echo "ok   stale archive unused"; fi
chmod u+w "$archived/zor_ebutil.jsa"
head -c 4096 /dev/urandom >"$archived/zor_ebutil.jsa"
check "damaged archive" 0 "$charAt" "" "$use_copy" -- method java.lang.String charAt '(I)'
rm -f "$archived/zor_ebutil.jsa"
check "no archive" 0 "$charAt" "" "$use_copy" -- method java.lang.String charAt '(I)'

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
