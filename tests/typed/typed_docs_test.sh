#!/usr/bin/env bash
# docs/typed.md as a reader takes it:
#   - a block after "<!-- example: PATH -->" must be the file PATH, as it is;
#   - a block after "<!-- output of: NAME -->" must be what the program
#     EXAMPLE prints, exactly;
#   - the blocks after "<!-- compiles -->" compile, together, as one file with
#     the typed layer's header, warnings as errors.
# A code block with none of these marks fails the test.
# usage: typed_docs_test.sh DOC SOURCE_DIR EXAMPLE CXX INCLUDE_DIR...
set -u
doc=$1 src=$2 example=$3 cxx=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0 examples=0 outputs=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

printf '#include "typed/cJBTyped.h"\n' >"$work/compiles.cpp"
pending="" in_block=0 body="" line_no=0 block_line=0
while IFS= read -r line || [ -n "$line" ]; do
  line_no=$((line_no + 1))
  if [ "$in_block" -eq 1 ]; then
    if [ "$line" != '```' ]; then
      body+="$line"$'\n'
      continue
    fi
    in_block=0
    case $pending in
      example:*)
        examples=$((examples + 1))
        if diff <(printf '%s' "$body") "$src/${pending#example:}" >"$work/diff"; then
          echo "ok   $doc:$block_line is ${pending#example:}"
        else
          fail "$doc:$block_line differs from ${pending#example:}"; cat "$work/diff"
        fi ;;
      output)
        outputs=$((outputs + 1))
        if diff <(printf '%s' "$body") <("$example" 2>&1) >"$work/diff"; then
          echo "ok   $doc:$block_line is what $(basename "$example") prints"
        else
          fail "$doc:$block_line differs from what $(basename "$example") prints"; cat "$work/diff"
        fi ;;
      compiles)
        printf '#line %d "%s"\n%s' $((block_line + 1)) "$doc" "$body" >>"$work/compiles.cpp" ;;
      *)
        fail "$doc:$block_line: a block with no mark" ;;
    esac
    pending=""
    continue
  fi
  case $line in
    '```'*) in_block=1 body="" block_line=$line_no ;;
    '<!-- example: '*' -->') pending="example:${line#<!-- example: }"; pending=${pending% -->} ;;
    '<!-- output of: '*' -->') pending=output ;;
    '<!-- compiles -->') pending=compiles ;;
  esac
done <"$doc"

includes=()
for dir in "$@"; do includes+=("-I$dir"); done
if "$cxx" -std=c++17 -Wall -Wextra -Werror -fsyntax-only "${includes[@]}" "$work/compiles.cpp"; then
  echo "ok   the page's blocks of code compile"
else
  fail "the page's blocks of code do not compile"
fi
[ "$examples" -gt 0 ] && [ "$outputs" -gt 0 ] || fail "$doc: no example or no output"
[ "$failures" -eq 0 ] && echo "typed docs ok"
