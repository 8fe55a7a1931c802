#!/usr/bin/env bash
# Runs the demo, then pastes every command it printed into a new shell and
# rebuilds the transcript from the "# ..." lines and what those commands
# print: the two must be the same, so each printed command is one a user can
# paste as it stands. Every command has its "# ..." line right before it.
# usage: demo_transcript_test.sh DEMO_SCRIPT BUILD_DIR
set -u
demo=${1:?} build=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$demo" "$build" >"$work/shown" || { echo "demo failed"; exit 1; }
commands=$(grep -c '^\$ ' "$work/shown")
[ "$commands" -gt 0 ] || { echo "the demo printed no command"; exit 1; }

# Each command comes right after the line saying what it shows.
if grep -B1 '^\$ ' "$work/shown" | grep -v -e '^\$ ' -e '^--$' | grep -qv '^# .'; then
  echo "a command without its \"# ...\" line before it"
  exit 1
fi
[ "$(grep -c '^# .' "$work/shown")" -eq "$commands" ] || { echo "a \"# ...\" line without its command"; exit 1; }

while IFS= read -r line; do
  case $line in
    '# '*) echo "$line" ;;
    '$ '*)
      echo "$line"
      bash -c "${line#'$ '}" 2>"$work/stderr"
      status=$?
      # A command the shell cannot parse fails with status 2 and a syntax error.
      if grep -q 'syntax error' "$work/stderr"; then
        echo "not pasteable: $line" >&2
      fi
      [ "$status" -eq 0 ] || echo "(exit status $status)"
      echo
      ;;
  esac
done <"$work/shown" >"$work/replayed"

if ! diff -u "$work/shown" "$work/replayed"; then
  echo "the pasted commands do not give the transcript"
  exit 1
fi
echo "$commands commands replayed"
