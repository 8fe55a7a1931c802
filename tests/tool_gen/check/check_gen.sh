#!/usr/bin/env bash
# zor-reflect gen over whole modules and jars: for every public class of the
# JDK modules and jars below, a header of 50 classes and a header of the class
# alone, each compiled by g++ and clang++ in -std=c++17 and -std=gnu++17 with
# -Wall -Wextra -Werror; then calls through the headers of a sample, compared
# with Method.invoke (gen_check_calls.cpp). Prints the figures per module and
# jar, and ends with "check-gen: N failure(s)" (status 1) or "check-gen: passed".
# Run by `./dev check-gen`; takes a while (tens of minutes on six cores).
# Usage: check_gen.sh BUILD_DIR OUT_DIR JOBS [NAME...]   (NAME: only these modules and jars)
set -u
build=$(cd "$1" && pwd) out=$2 jobs=$3
shift 3
only=" $* "
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
exe=$build/tools/zor-reflect
jdk_include=$(dirname "$(readlink -f "$(command -v javac)")")/../include
includes="-I$build/include-root -isystem $jdk_include -isystem $jdk_include/linux"
jars=/usr/share/java
# The jars, and those they need to load (jackson's core and annotations).
sources=(
  "java.base|module java.base"
  "java.sql|module java.sql"
  "java.xml|module java.xml"
  "java.desktop|module java.desktop"
  "guava|jar $jars/guava.jar"
  "commons-lang3|jar $jars/commons-lang3.jar"
  "kotlin-stdlib|jar $jars/kotlin-stdlib.jar"
  "scala-library|jar $jars/scala-library.jar"
  "commons-collections4|jar $jars/commons-collections4.jar"
  "jackson-databind|jar $jars/jackson-databind.jar"
)
classpath=$jars/guava.jar:$jars/commons-lang3.jar:$jars/kotlin-stdlib.jar:$jars/scala-library.jar
classpath+=:$jars/commons-collections4.jar:$jars/jackson-databind.jar:$jars/jackson-core.jar:$jars/jackson-annotations.jar
configs=("g++|c++17" "g++|gnu++17" "clang++-14|c++17" "clang++-14|gnu++17")
failures=0
note() { echo "FAIL: $*" | tee -a "$out/failures.txt"; failures=$((failures + 1)); }
rm -f "$out/failures.txt"

# The lister and the oracle of the sample calls.
rm -rf "$out/classes" && mkdir -p "$out/classes"
javac --release 8 -nowarn -d "$out/classes" "$here/GenCheckList.java" "$here/GenCheckOracle.java" ||
  { echo "check-gen: the Java helpers do not compile"; exit 1; }

# The precompiled library header of each compiler and mode: every header
# includes it first, and nothing else from outside.
for config in "${configs[@]}"; do
  IFS='|' read -r cxx std <<<"$config"
  pch="$out/pch/$cxx-$std"
  mkdir -p "$pch"
  echo '#include <zor_ebutil/zor_ebutil.h>' > "$pch/zor.h"
  # shellcheck disable=SC2086
  if [ "$cxx" = g++ ]; then made="$pch/zor.h.gch"; else made="$pch/zor.h.clangpch"; fi
  "$cxx" -std="$std" -Wall -Wextra -Werror $includes -x c++-header "$pch/zor.h" -o "$made" ||
    { echo "check-gen: cannot precompile zor_ebutil.h with $cxx -std=$std"; exit 1; }
done

# compile_all LIST: compiles each header of LIST (one path a line) in every
# configuration; writes LIST.CONFIG.failed with the headers that fail.
compile_all() {
  local list=$1 config cxx std pch use
  for config in "${configs[@]}"; do
    IFS='|' read -r cxx std <<<"$config"
    pch="$out/pch/$cxx-$std"
    if [ "$cxx" = g++ ]; then use="-include $pch/zor.h -Winvalid-pch"; else use="-include-pch $pch/zor.h.clangpch"; fi
    # shellcheck disable=SC2016  # expanded by the inner shell
    xargs -P "$jobs" -I{} bash -c '
      h=$1; shift
      printf "#include \"%s\"\n" "$h" > "$h.$$.cpp"
      if ! "$@" "$h.$$.cpp" > "$h.$$.log" 2>&1; then
        echo "$h $(grep -m1 "error" "$h.$$.log")"
      fi
      rm -f "$h.$$.cpp" "$h.$$.log"' _ {} "$cxx" -std="$std" -Wall -Wextra -Werror -Wtrigraphs -fsyntax-only \
      $includes $use < "$list" > "$list.$cxx-$std.failed"
  done
}

summary=()
total_headers=0
total_compiled=0
for source in "${sources[@]}"; do
  IFS='|' read -r name listing <<<"$source"
  [ "$only" = "  " ] || [ "${only/ $name /}" != "$only" ] || continue
  dir="$out/$name"
  rm -rf "$dir" && mkdir -p "$dir/batch" "$dir/one"
  # shellcheck disable=SC2086
  java -cp "$out/classes" GenCheckList $listing "$classpath" > "$dir/classes.txt" 2> "$dir/list.log" ||
    { note "$name: cannot list its classes: $(cat "$dir/list.log")"; continue; }
  count=$(wc -l < "$dir/classes.txt")
  # Batches of 50.
  split -l 50 -d -a 4 "$dir/classes.txt" "$dir/batch/b"
  : > "$dir/batch.list"
  for b in "$dir"/batch/b[0-9]*; do
    [ "${b%.h}" = "$b" ] || continue
    mapfile -t batch < "$b"
    if "$exe" -cp "$classpath" gen "${batch[@]}" -o "$b.h" 2> "$b.log"; then
      echo "$b.h" >> "$dir/batch.list"
    else
      note "$name: gen of $(basename "$b") failed: $(cat "$b.log")"
    fi
  done
  # One class a header.
  nl -ba -nrz -w6 "$dir/classes.txt" | xargs -P "$jobs" -L1 bash -c '
    exe=$1 cp=$2 dir=$3 n=$4 class=$5
    if "$exe" -cp "$cp" gen "$class" -o "$dir/one/$n.h" 2> "$dir/one/$n.log"; then
      rm -f "$dir/one/$n.log"
    else
      echo "FAIL: gen $class: $(cat "$dir/one/$n.log")"
    fi' _ "$exe" "$classpath" "$dir" >> "$dir/gen-one.failed"
  if [ -s "$dir/gen-one.failed" ]; then
    cat "$dir/gen-one.failed" >> "$out/failures.txt"
    failures=$((failures + $(wc -l < "$dir/gen-one.failed")))
  fi
  find "$dir/one" -name '*.h' | sort > "$dir/one.list"
  compile_all "$dir/batch.list"
  compile_all "$dir/one.list"
  batches=$(find "$dir/batch" -name 'b[0-9]*' ! -name '*.*' | wc -l)
  line="$name: $count public classes;"
  for config in "${configs[@]}"; do
    IFS='|' read -r cxx std <<<"$config"
    bad_batch=$(wc -l < "$dir/batch.list.$cxx-$std.failed")
    bad_one=$(wc -l < "$dir/one.list.$cxx-$std.failed")
    good_batch=$(( $(wc -l < "$dir/batch.list") - bad_batch ))
    good_one=$(( $(wc -l < "$dir/one.list") - bad_one ))
    line+=" $cxx -std=$std: batches $good_batch/$batches"
    line+=", alone $good_one/$count;"
    total_headers=$(( total_headers + batches + count ))
    total_compiled=$(( total_compiled + good_batch + good_one ))
    while read -r failed; do note "$name $cxx -std=$std: $failed"; done \
      < <(cat "$dir/batch.list.$cxx-$std.failed" "$dir/one.list.$cxx-$std.failed")
  done
  summary+=("$line")
  echo "$line"
done

# Calls through the headers of a sample, against Method.invoke.
calls="$out/calls"
rm -rf "$calls" && mkdir -p "$calls"
mapfile -t sampled < <(sed -n 's/^ *\/\/ gen: //p' "$here/gen_check_calls.cpp")
if "$exe" -cp "$classpath:$out/classes" gen "${sampled[@]}" -o "$calls/sample_gen.h" 2> "$calls/gen.log"; then
  jvm_dir=$(dirname "$(find "$(dirname "$(readlink -f "$(command -v javac)")")/.." -name libjvm.so | head -n 1)")
  # shellcheck disable=SC2086
  if g++ -std=c++17 -Wall -Wextra -Werror $includes -I"$calls" "$here/gen_check_calls.cpp" -o "$calls/gen_check_calls" \
      -L"$build" -lzor_ebutil -Wl,-rpath,"$build" -L"$jvm_dir" -ljvm -Wl,-rpath,"$jvm_dir" 2> "$calls/build.log"; then
    "$calls/gen_check_calls" "$classpath:$out/classes:$build/zor_ebutil.jar" > "$calls/result.txt" 2>&1
    status=$?
    cat "$calls/result.txt"
    [ "$status" -eq 0 ] || note "sampled calls: $(grep -c '^differs' "$calls/result.txt") differ (status $status)"
    summary+=("$(tail -n 1 "$calls/result.txt")")
  else
    note "the sample calls do not compile: $(head -c 3000 "$calls/build.log")"
  fi
else
  note "gen of the sample failed: $(cat "$calls/gen.log")"
fi

echo "===="
printf '%s\n' "${summary[@]}"
echo "headers compiled: $total_compiled of $total_headers (each counted once per compiler and mode)"
if [ "$failures" -gt 0 ]; then
  echo "check-gen: $failures failure(s) (listed in $out/failures.txt)"
  exit 1
fi
echo "check-gen: passed"
