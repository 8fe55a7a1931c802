#!/usr/bin/env bash
# Runs what README.md shows, in a copy of the source tree, with HOME set to a
# scratch directory (so ~/... in the README lands there):
#   - a fenced block after "<!-- file: PATH -->" is written to PATH;
#   - every other ```sh block is run, in order, by its own bash -e in the copy;
#   - a block after "<!-- output -->" is what the sh block before it must
#     print on standard output, exactly;
#   - "<!-- skip: LINE -->" leaves LINE out of the next sh block (for
#     `./dev test`, inside which this test runs), and says so.
# A fenced block that is neither run, nor written, nor an expected output
# fails the test: every code block of the README is used.
# usage: readme_test.sh SOURCE_DIR WORK_DIR
set -u
src=${1:?} work=${2:?}
rm -rf "$work"
mkdir -p "$work/home" "$work/clone"
export HOME="$work/home"

# The tree as a clone has it: the tracked files and the new ones, no build trees.
(cd "$src" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
   find . -path './build*' -prune -o -path ./.git -prune -o -type f -print0) |
  (cd "$src" && tar --null -T - -cf -) | tar -C "$work/clone" -xf -
[ -f "$work/clone/README.md" ] || { echo "FAIL no README.md in the copy"; exit 1; }

failures=0 blocks=0 ran=0 skips_asked=0 skips_done=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

pending=""      # marker before the next block: file:PATH, output, or empty
skip_lines=()
last_output=""  # stdout of the last sh block run
in_block=0 lang="" body="" line_no=0 block_line=0

finish_block() {
  blocks=$((blocks + 1))
  case $pending in
    file:*)
      local path=${pending#file:}
      path=${path/#\~/$HOME}
      mkdir -p "$(dirname "$path")"
      printf '%s' "$body" >"$path"
      echo "---- wrote $path"
      ;;
    output)
      if [ "$last_output" != "$body" ]; then
        fail "README.md:$block_line: output differs"
        diff <(printf '%s' "$body") <(printf '%s' "$last_output")
      else
        echo "---- output as shown"
      fi
      ;;
    *)
      if [ "$lang" != "sh" ]; then
        fail "README.md:$block_line: a \`\`\`$lang block that nothing uses"
        return
      fi
      # A skipped line is told by its command, its comment left aside.
      local script="" l command s skipped
      while IFS= read -r l; do
        command=${l%%#*}
        command=${command%"${command##*[! ]}"}
        skipped=0
        for s in "${skip_lines[@]}"; do
          [ "$command" = "$s" ] && skipped=1
        done
        if [ "$skipped" -eq 1 ]; then
          echo "---- not run here: $l"
          skips_done=$((skips_done + 1))
        else
          script+="$l"$'\n'
        fi
      done <<<"${body%$'\n'}"
      echo "---- README.md:$block_line"
      printf '%s' "$script" | sed 's/^/$ /'
      ran=$((ran + 1))
      last_output=$(cd "$work/clone" && bash -euo pipefail -c "$script" 2>"$work/stderr")
      local status=$?
      printf '%s\n' "$last_output" | tail -n 20
      if [ "$status" -ne 0 ]; then
        cat "$work/stderr"
        fail "README.md:$block_line: exit status $status"
      fi
      last_output+=$'\n'
      ;;
  esac
}

while IFS= read -r line || [ -n "$line" ]; do
  line_no=$((line_no + 1))
  if [ "$in_block" -eq 1 ]; then
    if [ "$line" = '```' ]; then
      in_block=0
      finish_block
      pending="" skip_lines=()
    else
      body+="$line"$'\n'
    fi
    continue
  fi
  case $line in
    '```'*)
      in_block=1 lang=${line#\`\`\`} body="" block_line=$line_no ;;
    '<!-- file: '*' -->')
      pending="file:${line#<!-- file: }"; pending=${pending% -->} ;;
    '<!-- output -->')
      pending=output ;;
    '<!-- skip: '*' -->')
      s=${line#<!-- skip: }; skip_lines+=("${s% -->}"); skips_asked=$((skips_asked + 1)) ;;
  esac
done <"$work/clone/README.md"

[ "$in_block" -eq 0 ] || fail "README.md: a block is not closed"
[ "$ran" -gt 0 ] || fail "README.md: no command was run"
[ "$skips_done" -eq "$skips_asked" ] || fail "README.md: a line to skip is not in its block"
echo "$blocks blocks, $ran run, $failures failures"
[ "$failures" -eq 0 ] && echo "README ok"
