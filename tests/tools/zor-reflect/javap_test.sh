#!/usr/bin/env bash
# The signatures and types zor-reflect answers for JDK classes are the
# descriptors that javap -s of the same JDK prints.
# So are the members it lists: members --declared gives what javap -p lists,
# bridge methods included, with the same descriptors, access and staticness.
# The same holds across java.base: every class of java.lang and java.util
# (nested ones too), listed by jimage, asked in one batch and compared with one
# javap -v run (whose flags give access, staticness and the bridge methods).
# usage: javap_test.sh ZOR_REFLECT JAVAP FIXTURES_JAR JIMAGE JDK_HOME
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"
javap=$2
fixtures=$3
jimage=$4
jdk_home=$5

# The descriptor javap prints under a member declared exactly as `decl`.
descriptor() {  # class decl
  local listing="$work/$1.javap"
  [ -f "$listing" ] || "$javap" -s "$1" >"$listing"
  awk -v decl="$2" '
    found { sub(/^ *descriptor: /, ""); print; exit }
    { line = $0; sub(/^ +/, "", line); if (line == decl) found = 1 }' "$listing"
}

# The value of one key in zor-reflect's plain output.
answer() {  # key output
  printf '%s\n' "$2" | sed -n "s/^$1: //p"
}

# compare KIND CLASS NAME-OR-SIGNATURE... -- JAVAP_DECLARATION
compare() {
  local kind=$1 class=$2 decl=${!#}
  local args=("${@:1:$#-2}")
  local out expected got
  out=$("$exe" "${args[@]}")
  expected=$(descriptor "$class" "$decl")
  if [ -z "$expected" ]; then
    echo "FAIL javap has no '$decl' in $class"
    failures=$((failures + 1))
    return
  fi
  case $kind in
    field) got=$(answer type "$out") ;;
    *) got=$(answer signature "$out") ;;
  esac
  local problems=""
  [ "$got" = "$expected" ] || problems+=" answered '$got', javap says '$expected';"
  if [ "$kind" = method ]; then
    local returnType
    returnType=$(answer returnType "$out")
    [ "$returnType" = "${expected##*)}" ] || problems+=" return type '$returnType', javap says '${expected##*)}';"
  fi
  if [ -n "$problems" ]; then
    echo "FAIL ${args[*]}:$problems"
    failures=$((failures + 1))
  else
    echo "ok   ${args[*]} -> $got"
  fi
}

compare method java.lang.String indexOf '(I)' -- 'public int indexOf(int);'
compare method java.lang.String indexOf '(Ljava/lang/String;I)' -- 'public int indexOf(java.lang.String, int);'
compare method java.lang.String valueOf '(C)' -- 'public static java.lang.String valueOf(char);'
compare method java.lang.String valueOf '(B)' -- 'public static java.lang.String valueOf(int);'
compare method java.lang.String valueOf '(Ljava/lang/StringBuilder;)' -- 'public static java.lang.String valueOf(java.lang.Object);'
compare method java.lang.String charAt -- 'public char charAt(int);'
compare method java.util.ArrayList get '(I)' -- 'public E get(int);'
compare method java.util.ArrayList add '(Ljava/lang/Object;)' -- 'public boolean add(E);'
compare method java.util.ArrayList ensureCapacity -- 'public void ensureCapacity(int);'
compare method java.util.ArrayList isEmpty -- 'public boolean isEmpty();'
compare field java.lang.String CASE_INSENSITIVE_ORDER -- 'public static final java.util.Comparator<java.lang.String> CASE_INSENSITIVE_ORDER;'
compare field java.lang.Integer MAX_VALUE -- 'public static final int MAX_VALUE;'
compare ctor java.util.ArrayList '(I)' -- 'public java.util.ArrayList(int);'
compare ctor java.lang.String '([C)' -- 'public java.lang.String(char[]);'
compare ctor java.lang.String '([BII)' -- 'public java.lang.String(byte[], int, int);'

# "name descriptor static|instance access" of each member that javap -p -s
# lists, sorted; the static initialiser is no member.
javap_members() {  # class
  "$javap" -p -s -cp "$fixtures" "$1" | awk -v class="$1" '
    /^  [^ ].*;$/ && !/^  static \{\};$/ { decl = $0; next }
    /^    descriptor: / && decl != "" {
      d = decl; sub(/^ +/, "", d); sub(/;$/, "", d)
      kind = (d ~ /\(/) ? "m" : "f"
      if (kind == "m") { head = d; sub(/\(.*/, "", head); n = split(head, w, " "); name = w[n] }
      else { n = split(d, w, " "); name = w[n] }
      if (name == class) name = "<init>"
      st = (" " d " " ~ / static /) ? "static" : "instance"
      access = "package"
      if (d ~ /^public /) access = "public"; else if (d ~ /^protected /) access = "protected"; else if (d ~ /^private /) access = "private"
      print name, $2, st, access
      decl = ""
    }' | LC_ALL=C sort
}

# The same, from zor-reflect members --declared.
listed_members() {  # class
  "$exe" --json -cp "$fixtures" members --declared "$1" | awk -v class="$1" '
    index($0, "\"declaringClass\": \"" class "\",") {
      match($0, /"name": "[^"]*"/); name = substr($0, RSTART + 9, RLENGTH - 10)
      match($0, /"descriptor": "[^"]*"/); desc = substr($0, RSTART + 15, RLENGTH - 16)
      match($0, /"access": "[^"]*"/); access = substr($0, RSTART + 11, RLENGTH - 12)
      st = index($0, "\"static\": true") ? "static" : "instance"
      print name, desc, st, access
    }' | LC_ALL=C sort
}

for class in java.lang.Object java.lang.Math java.lang.System java.lang.ClassLoader java.util.ArrayList \
    java.lang.Thread java.lang.reflect.AccessibleObject zortest.reflfix.Dog zortest.reflfix.Animal \
    zortest.reflfix.Named zortest.refl.Veiled zortest.refl.TwinOwn zortest.reflfix.Exploding \
    zortest.refl.Derived zortest.refl.Base zortest.refl.Nest; do
  javap_members "$class" >"$work/javap.members"
  listed_members "$class" >"$work/listed.members"
  if [ ! -s "$work/javap.members" ]; then
    echo "FAIL javap lists no members of $class"
    failures=$((failures + 1))
  elif ! diff "$work/javap.members" "$work/listed.members" >"$work/diff"; then
    echo "FAIL members $class differ from javap -p -s (< javap, > zor-reflect):"
    cat "$work/diff"
    failures=$((failures + 1))
  else
    echo "ok   members $class: $(wc -l <"$work/listed.members") declared members as javap lists them"
  fi
done

"$jimage" list "$jdk_home/lib/modules" |
  awk '/^Module: / { module = $2; next }
       module == "java.base" && /^ *java\/(lang|util)\/.*\.class$/ {
         sub(/^ +/, ""); sub(/\.class$/, ""); gsub("/", "."); print }' |
  grep -v 'module-info' >"$work/base.classes"
count=$(wc -l <"$work/base.classes")
# The declarations javap -p -s -v prints, one "class name descriptor static access" line each.
xargs "$javap" -p -s -v <"$work/base.classes" | awk '
  /^Classfile jrt:\/java.base\// { c = $2; sub(/^jrt:\/java.base\//, "", c); sub(/\.class$/, "", c); gsub("/", ".", c); next }
  /^  [^ #].*;$/ && !/^  static \{\};$/ { decl = $0; desc = ""; next }
  /^    descriptor: / && decl != "" { desc = $2; next }
  /^    flags: / && decl != "" && desc != "" {
    d = decl; sub(/^ +/, "", d); sub(/;$/, "", d)
    head = d; if (head ~ /\(/) sub(/\(.*/, "", head)
    n = split(head, w, " "); name = w[n]
    if (name == c) name = "<init>"
    access = $0 ~ /ACC_PUBLIC/ ? "public" : $0 ~ /ACC_PROTECTED/ ? "protected" : $0 ~ /ACC_PRIVATE/ ? "private" : "package"
    print c, name, desc, ($0 ~ /ACC_STATIC/ ? "static" : "instance"), access
    decl = ""
  }' | LC_ALL=C sort >"$work/base.javap"
sed 's/^/members --declared /' "$work/base.classes" | "$exe" --json batch | awk '
  {
    match($0, /^\{"class": "[^"]*"/); c = substr($0, 12, RLENGTH - 12)
    n = split($0, rows, /\{"kind": /)
    for (i = 2; i <= n; i++) {
      r = rows[i]
      match(r, /"name": "[^"]*"/); name = substr(r, RSTART + 9, RLENGTH - 10)
      match(r, /"descriptor": "[^"]*"/); desc = substr(r, RSTART + 15, RLENGTH - 16)
      match(r, /"declaringClass": "[^"]*"/); owner = substr(r, RSTART + 19, RLENGTH - 20)
      match(r, /"access": "[^"]*"/); access = substr(r, RSTART + 11, RLENGTH - 12)
      if (owner == c) print c, name, desc, (index(r, "\"static\": true") ? "static" : "instance"), access
    }
  }' | LC_ALL=C sort >"$work/base.listed"
if [ "$count" -lt 100 ] || [ ! -s "$work/base.javap" ]; then
  echo "FAIL jimage and javap list too little of java.base ($count classes)"
  failures=$((failures + 1))
elif ! diff "$work/base.javap" "$work/base.listed" >"$work/diff"; then
  echo "FAIL members of java.lang and java.util differ from javap (< javap, > zor-reflect):"
  head -20 "$work/diff"
  failures=$((failures + 1))
else
  echo "ok   members of $count classes of java.lang and java.util: $(wc -l <"$work/base.listed") declared members as javap lists them"
fi

zor_test_end
