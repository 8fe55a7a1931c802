#!/usr/bin/env bash
# Class path entries that exist but cannot be read: a jar cut short, a jar or
# a folder that may not be read. Each is a warning on stderr, once per entry
# and run; a class that is not found while one is on the class path has no
# answer (it may be in that entry): exit status 2. Whole jars and entries that
# do not exist stay silent.
# usage: class_path_test.sh ZOR_REFLECT FIXTURES_JAR
set -u
. "${BASH_SOURCE[0]%/*}/tool_test.sh"
zor_tool "$1"
fixtures=$2
# Readable by everyone: the cases of entries that may not be read run as an
# unprivileged user when the test runs as root (root reads anything).
chmod 755 "$work"
cd "$work" || exit 1

# as_user COMMAND...: runs COMMAND as this user, or, for root, as nobody.
as_user() {
  if [ "$(id -u)" -ne 0 ]; then "$@"; else setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; fi
}

# expect NAME RC STDOUT STDERR -- ARGS... (tool_test.sh): STDOUT and STDERR
# compared exactly; zor-reflect reads $input (or nothing). $runner (or
# nothing) runs it.

warning() {  # ENTRY WHY
  printf 'zor-reflect: warning: the class path entry %s cannot be read (%s); no class is found in it' "$1" "$2"
}
not_found() {  # CLASS ENTRIES (the words after "entry"/"entries")
  printf 'class %s was not found, but it may be in the class path %s' "$1" "$2"
}
dog=$'class: zortest.reflfix.Dog\nexists: yes\nname: zortest.reflfix.Dog'
string=$'class: java.lang.String\nexists: yes\nname: java.lang.String'
cut_short="it is not a whole jar or zip file: no zip directory at its end"

# ---- jars that are not whole: tested for every user --------------------------
size=$(stat -c %s "$fixtures")
head -c $((size / 2)) "$fixtures" >cut.jar
head -c $((size - 1)) "$fixtures" >cut-by-one.jar
: >empty.jar
echo 'not a jar' >notes.txt

expect "cut jar, class not found elsewhere" 2 "" \
  "$(warning cut.jar "$cut_short")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")" \
  -- -cp cut.jar class zortest.reflfix.Dog
expect "jar cut by one byte" 2 "" \
  "$(warning cut-by-one.jar "$cut_short")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: cut-by-one.jar")" \
  -- -cp cut-by-one.jar class zortest.reflfix.Dog
expect "cut jar, class found in the next entry" 0 "$dog" "$(warning cut.jar "$cut_short")" \
  -- -cp "cut.jar:$fixtures" class zortest.reflfix.Dog
expect "cut jar, a JDK class" 0 "$string" "$(warning cut.jar "$cut_short")" \
  -- -cp cut.jar class java.lang.String
expect "cut jar, a member question" 2 "" \
  "$(warning cut.jar "$cut_short")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")" \
  -- -cp cut.jar method zortest.reflfix.Dog weigh
expect "empty jar and a file that is no jar" 2 "" \
  "$(warning empty.jar "it is empty")"$'\n'"$(warning notes.txt "$cut_short")"$'\n'"zor-reflect: $(not_found no.such.Klass "entries that cannot be read: empty.jar, notes.txt")" \
  -- -cp empty.jar:notes.txt:empty.jar class no.such.Klass
CLASSPATH=cut.jar expect "cut jar named by CLASSPATH" 0 "$string" "$(warning cut.jar "$cut_short")" \
  -- class java.lang.String

# A batch: one warning for the run, and each question about a class not found
# an error answer.
input="$work/questions"
printf '%s\n' 'class zortest.reflfix.Dog' 'class java.lang.String' 'method no.such.Klass run' 'class zortest.reflfix.Dog' \
  >"$input"
expect "cut jar in a batch" 2 \
  "error: line 1: $(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")
${string//$'\n'/$'\t'}
error: line 3: $(not_found no.such.Klass "entry that cannot be read: cut.jar")
error: line 4: $(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")" \
  "$(warning cut.jar "$cut_short")" -- -cp cut.jar:cut.jar batch
expect "cut jar in a JSON batch" 2 \
  "{\"line\": 1, \"error\": \"$(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")\"}
{\"class\": \"java.lang.String\", \"exists\": true, \"name\": \"java.lang.String\"}
{\"line\": 3, \"error\": \"$(not_found no.such.Klass "entry that cannot be read: cut.jar")\"}
{\"line\": 4, \"error\": \"$(not_found zortest.reflfix.Dog "entry that cannot be read: cut.jar")\"}" \
  "$(warning cut.jar "$cut_short")" -- --json -cp cut.jar batch
input=

# Whole jars stay silent, with a zip comment after the directory, or with
# bytes after the end (the VM's zip reader takes both), and so do entries
# that do not exist.
cp "$fixtures" commented.jar
printf '\x0b\x00' | dd of=commented.jar bs=1 seek=$((size - 2)) conv=notrunc status=none
printf 'hello there' >>commented.jar
cp "$fixtures" padded.jar
printf 'trailing bytes' >>padded.jar
expect "jar with a zip comment" 0 "$dog" "" -- -cp commented.jar class zortest.reflfix.Dog
expect "jar with bytes after its end" 0 "$dog" "" -- -cp padded.jar class zortest.reflfix.Dog
expect "entries that do not exist" 1 $'class: no.such.Klass\nexists: no\nname: (none)' "" \
  -- -cp "/nowhere/a.jar:/nowhere:/nowhere/*:$fixtures" class no.such.Klass

# ---- entries that may not be read -------------------------------------------
if ! as_user "$exe" --version >/dev/null 2>&1; then
  echo "skip entries that may not be read: cannot run zor-reflect as an unprivileged user"
else
  runner=as_user
  cp "$fixtures" locked.jar
  chmod 000 locked.jar
  mkdir -p locked unlisted outer/inner
  cp "$fixtures" unlisted/fixtures.jar
  cp "$fixtures" outer/inner/fixtures.jar
  chmod 000 locked
  chmod 311 unlisted  # searched, not listed
  chmod 000 outer
  denied="Permission denied"
  expect "jar that may not be read" 2 "" \
    "$(warning locked.jar "$denied")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: locked.jar")" \
    -- -cp locked.jar class zortest.reflfix.Dog
  expect "folder that may not be read" 2 "" \
    "$(warning locked "$denied")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: locked")" \
    -- -cp locked class zortest.reflfix.Dog
  expect "entries inside a folder that may not be searched" 2 "" \
    "$(warning outer/inner/fixtures.jar "$denied")"$'\n'"$(warning outer/inner "$denied")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entries that cannot be read: outer/inner/fixtures.jar, outer/inner")" \
    -- -cp outer/inner/fixtures.jar:outer/inner class zortest.reflfix.Dog
  expect "wildcard of a folder that may not be listed" 2 "" \
    "$(warning 'unlisted/*' "$denied")"$'\n'"zor-reflect: $(not_found zortest.reflfix.Dog "entry that cannot be read: unlisted/*")" \
    -- -cp 'unlisted/*' class zortest.reflfix.Dog
  expect "folder searched but not listed" 1 $'class: no.such.Klass\nexists: no\nname: (none)' "" \
    -- -cp unlisted class no.such.Klass
  expect "jar that may not be read, class found elsewhere" 0 "$dog" "$(warning locked.jar "$denied")" \
    -- -cp "locked.jar:$fixtures" class zortest.reflfix.Dog
  runner=
fi

zor_test_end
