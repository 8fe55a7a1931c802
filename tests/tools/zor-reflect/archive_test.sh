#!/usr/bin/env bash
# The helper classes' class-data archive: taken only while its record vouches
# for it. An archive cut short or changed, or a record that does not describe
# it, the jar or the VM, leaves the answers, standard error and exit status as
# they are without any archive, and the VM neither crashes nor leaves a crash
# report.
# usage: archive_test.sh ZOR_REFLECT QUESTIONS
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"
questions=$2

# A copy of the build tree's helper jar, with the archive and record of its own.
helper="$(dirname "$exe")/../zor_ebutil.jar"
jar="$work/jar/zor_ebutil.jar"
archive="$work/jar/zor_ebutil.jsa"
record="$archive.record"
mkdir -p "$work/jar" "$work/cwd"
cp "$helper" "$jar"
touch -r "$jar" "$work/jar.stamp"
export ZOR_EBUTIL_JAR="$jar"


# run NAME: a batch of a question of every kind and a single question, from
# an empty working folder; their output, stderr and exit status in $work/NAME.
run() {
  (cd "$work/cwd" && timeout "$limit" "$exe" batch <"$questions" >"$work/$1.out" 2>"$work/$1.err"
   echo "batch $?" >"$work/$1.rc"
   timeout "$limit" "$exe" method java.lang.String charAt '(I)' >>"$work/$1.out" 2>>"$work/$1.err"
   echo "single $?" >>"$work/$1.rc")
}

# Whether a question takes the helper classes from the archive.
from_archive() {
  (cd "$work/cwd" && JAVA_TOOL_OPTIONS="-Xlog:class+load:file=$work/loaded" "$exe" class java.lang.String) \
    >/dev/null 2>&1
  grep -q 'ReflClass source: shared objects file' "$work/loaded"
}

# The run without an archive, which every run below must equal.
run plain
[ -s "$work/plain.out" ] && grep -q '^batch 0$' "$work/plain.rc" && grep -q '^single 0$' "$work/plain.rc" ||
  { echo "FAIL the run without an archive did not answer: $(cat "$work/plain.rc" "$work/plain.err")"; exit 1; }

# Its answers again (same, no crash, no crash report), and whether the
# archive was taken; EXPECT_USED is yes or no.
compare() {  # NAME EXPECT_USED
  local name=$1 expect=$2 problems="" used=no
  rm -f "$work/cwd"/hs_err_pid*.log
  run "$name"
  cmp -s "$work/plain.out" "$work/$name.out" || problems+=" stdout differs;"
  cmp -s "$work/plain.err" "$work/$name.err" || problems+=" stderr differs ($(head -c 300 "$work/$name.err"));"
  cmp -s "$work/plain.rc" "$work/$name.rc" || problems+=" exit status $(tr '\n' ' ' <"$work/$name.rc");"
  ! ls "$work/cwd"/hs_err_pid*.log >/dev/null 2>&1 || problems+=" the VM left a crash report;"
  from_archive && used=yes
  [ "$used" = "$expect" ] || problems+=" archive used: $used, expected $expect;"
  if [ -n "$problems" ]; then fail "$name:$problems"; else echo "ok   $name"; fi
}

# ---- writing ----------------------------------------------------------------
timeout "$limit" "$exe" --write-class-archive batch <"$questions" >/dev/null 2>"$work/write.err" ||
  fail "--write-class-archive: exit status $? ($(cat "$work/write.err"))"
[ -s "$archive" ] && [ -s "$record" ] || { echo "FAIL no archive or no record written"; exit 1; }
chmod u+w "$archive"
cp "$archive" "$work/sound.jsa"
cp "$record" "$work/sound.record"
size=$(stat -c %s "$archive")
restore() { cp "$work/sound.jsa" "$archive"; cp "$work/sound.record" "$record"; }

compare "sound archive" yes

# Writing again replaces both, and leaves no partial record.
timeout "$limit" "$exe" --write-class-archive class java.lang.String >/dev/null 2>&1
if [ -s "$archive" ] && [ -s "$record" ] && ! ls "$record".* >/dev/null 2>&1 && from_archive; then
  echo "ok   archive written again"; else fail "archive written again: $(ls "$work/jar")"; fi
chmod u+w "$archive"

# A record that cannot be written (its temporary file's name taken by a
# folder) is a failure after the answer, and takes the archive with it.
mkdir "$record.part"
out=$(timeout "$limit" "$exe" --write-class-archive class java.lang.String 2>"$work/write.err")
rc=$?
if [ "$rc" -eq 2 ] && [ "$out" = $'class: java.lang.String\nexists: yes\nname: java.lang.String' ] &&
  [ "$(cat "$work/write.err")" = "zor-reflect: cannot record the class-data archive: cannot write $record.part: Is a directory" ] &&
  [ ! -e "$archive" ] && [ ! -e "$record" ]; then
  echo "ok   record that cannot be written"
else
  fail "record that cannot be written: exit status $rc, stdout '$out', stderr '$(cat "$work/write.err")', left: $(ls "$work/jar")"
fi
rmdir "$record.part"
restore

# ---- an archive cut short ---------------------------------------------------
for length in 0 1 $((size / 2)) $((size - 1)); do
  restore
  truncate -s "$length" "$archive"
  compare "archive cut to $length of $size bytes" no
done
restore
printf 'x' >>"$archive"
compare "archive one byte longer" no

# ---- an archive with a byte changed -----------------------------------------
# The first byte (the magic number), one in the header's figures, one in the
# middle, the last. The modification time stays as recorded (touch -r), so
# that only the bytes tell.
for offset in 0 20 $((size / 2)) $((size - 1)); do
  restore
  touch -r "$work/sound.jsa" "$work/stamp"
  old=$(od -An -tu1 -j "$offset" -N1 "$archive" | tr -d ' ')
  printf "$(printf '\\%03o' $(((old + 1) % 256)))" | dd of="$archive" bs=1 seek="$offset" conv=notrunc status=none
  touch -r "$work/stamp" "$archive"
  compare "archive with byte $offset of $size changed" no
done

# ---- a record that does not describe the archive, the jar or the VM ---------
restore
rm -f "$record"
compare "no record" no
for field in archive-size jar-size jar-time jvm-size jvm-time checksum; do
  restore
  sed -i "s/^$field \(.*\)\(.\)\$/$field \1x\2/" "$record"
  cmp -s "$record" "$work/sound.record" && fail "record $field: sed changed nothing"
  compare "record with another $field" no
done
restore
sed -i 's|^jvm .*|jvm /nowhere/libjvm.so|' "$record"
compare "record of another Java VM" no
restore
sed -i '1s/1$/2/' "$record"
compare "record of another form" no
restore
: >"$record"
compare "empty record" no
restore
touch -d '+1 hour' "$jar"
compare "jar changed since the archive" no

# With the jar as it was, the archive is taken again.
restore
touch -r "$work/jar.stamp" "$jar"
compare "sound again" yes

zor_test_end
