#!/bin/bash
# End-to-end runs of the built jconv: outputs byte for byte, errors, exit codes.
# usage: jconv_test.sh JCONV SAMPLES_DIR
set -u
jconv=$1
samples=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# run INPUT ARGS...: runs jconv with INPUT on standard input; sets rc.
run() {
  local input=$1
  shift
  "$jconv" "$@" <"$input" >"$tmp/out" 2>"$tmp/err"
  rc=$?
}
# bytes FILE PRINTF-FORMAT: writes the bytes.
bytes() { printf "$2" >"$1"; }

# expect_output NAME FILE: success, stdout equal to FILE, stderr empty.
expect_output() {
  if [ "$rc" -ne 0 ] || ! cmp -s "$tmp/out" "$2" || [ -s "$tmp/err" ]; then
    fail "$1: exit $rc, stdout $(od -An -tx1 "$tmp/out" | head -c 120)"
  fi
}
# expect_usage_error NAME: exit 2, nothing on stdout, a reason then the usage.
expect_usage_error() {
  if [ "$rc" -ne 2 ] || [ -s "$tmp/out" ] || ! head -1 "$tmp/err" | grep -q '^jconv: .' ||
    ! sed -n 2p "$tmp/err" | grep -q '^usage: jconv detect'; then
    fail "$1: exit $rc, stderr: $(head -2 "$tmp/err")"
  fi
}

: >"$tmp/empty"

# detect names the code of each sample, from a file and from standard input.
for pair in jis/tabi:jis euc/tabi:euc euc/kissa:euc sjis/tabi:sjis sjis/kissa:sjis; do
  bytes "$tmp/want" "${pair#*:}\n"
  run "$tmp/empty" detect "$samples/${pair%:*}.txt"
  expect_output "detect ${pair%:*}" "$tmp/want"
  run "$samples/${pair%:*}.txt" detect
  expect_output "detect ${pair%:*} from stdin" "$tmp/want"
done
bytes "$tmp/in" '\0\0'
run "$tmp/in" detect -
bytes "$tmp/want" 'binary\n'
expect_output "detect binary" "$tmp/want"

# convert --to, from the detected code.
run "$tmp/empty" convert --to sjis "$samples/jis/tabi.txt"
expect_output "convert jis to sjis" "$samples/sjis/tabi.txt"
run "$tmp/empty" convert --to euc "$samples/sjis/kissa.txt"
expect_output "convert sjis to euc" "$samples/euc/kissa.txt"
run "$samples/euc/tabi.txt" convert --to jis
sed 's/\x1b(B/\x1b(J/g' "$samples/jis/tabi.txt" >"$tmp/want"
expect_output "convert euc to jis" "$tmp/want"
# A text that detection leaves open passes unchanged, NUL bytes included.
bytes "$tmp/in" '\xa4\xa2\x00\r\n'
run "$tmp/in" convert --to sjis
expect_output "convert euc-or-sjis unchanged" "$tmp/in"

# convert --from --to applies the converter whatever detection says.
bytes "$tmp/in" '\xb0\xa1\r\n'
run "$tmp/in" convert --from euc --to sjis
bytes "$tmp/want" '\x88\x9f\r\n'
expect_output "convert --from euc --to sjis" "$tmp/want"
run "$tmp/in" convert --to jis --from sjis
bytes "$tmp/want" '\x1b$B\x21\x3c\x21\x23\x1b(J\r\n'
expect_output "convert --from sjis --to jis" "$tmp/want"
run "$tmp/in" convert --from sjis --to sjis
expect_output "convert --from sjis --to sjis copies" "$tmp/in"

# insert: the file step, then Shift_JIS from the detected or the given code.
tr -d '\r' <"$samples/sjis/kissa.txt" | sed 's/$/\r/' >"$tmp/want"
run "$tmp/empty" insert "$samples/euc/kissa.txt"
expect_output "insert euc with LF breaks" "$tmp/want"
bytes "$tmp/in" '\x1b$B\x30\x21\x1b(B\nab\rcd\0ef'
run "$tmp/in" insert -
bytes "$tmp/want" '\x88\x9f\r\nab\r\ncd\r\n'
expect_output "insert jis from stdin" "$tmp/want"
bytes "$tmp/in" '\xb0\xa1\n'
run "$tmp/in" insert --as euc
bytes "$tmp/want" '\x88\x9f\r\n'
expect_output "insert --as euc" "$tmp/want"
run "$tmp/in" insert --as sjis
bytes "$tmp/want" '\xb0\xa1\r\n'
expect_output "insert --as sjis" "$tmp/want"
bytes "$tmp/in" '\x1b$B\x30\x21'
run "$tmp/in" insert --as jis
bytes "$tmp/want" '\x88\x9f\x77\x29'
expect_output "insert --as jis" "$tmp/want"
run "$tmp/empty" insert
expect_output "insert of an empty file" "$tmp/empty"

# --help prints the usage and succeeds.
run "$tmp/empty" --help
if [ "$rc" -ne 0 ] || ! head -1 "$tmp/out" | grep -q '^usage: jconv'; then fail "--help: exit $rc"; fi
run "$tmp/empty" --version
if [ "$rc" -ne 0 ] || ! grep -qx 'jconv [0-9]*\.[0-9]*\.[0-9]*' "$tmp/out"; then
  fail "--version: exit $rc, $(head -c 80 "$tmp/out")"
fi

# Bad usage: a reason and the usage on stderr, exit 2.
run "$tmp/empty"
expect_usage_error "no command"
run "$tmp/empty" translate x
expect_usage_error "unknown command"
run "$tmp/empty" convert "$samples/jis/tabi.txt"
expect_usage_error "convert without --to"
run "$tmp/empty" convert --to utf8
expect_usage_error "unknown code"
run "$tmp/empty" convert --to
expect_usage_error "--to without a code"
run "$tmp/empty" convert --to jis --to euc
expect_usage_error "--to twice"
run "$tmp/empty" convert --from jis
expect_usage_error "--from without --to"
run "$tmp/empty" insert --to jis x
expect_usage_error "--to on insert"
run "$tmp/empty" detect --as jis
expect_usage_error "--as on detect"
run "$tmp/empty" detect a b
expect_usage_error "two files"

# A file that cannot be read: one line on stderr, exit 1, nothing on stdout.
run "$tmp/empty" insert "$tmp/missing.txt"
if [ "$rc" -ne 1 ] || [ -s "$tmp/out" ] ||
  [ "$(cat "$tmp/err")" != "jconv: cannot open $tmp/missing.txt: No such file or directory" ]; then
  fail "missing file: exit $rc, stderr: $(cat "$tmp/err")"
fi
run "$tmp/empty" convert --to sjis "$tmp"
if [ "$rc" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(cat "$tmp/err")" != "jconv: cannot open $tmp: Is a directory" ]; then
  fail "directory: exit $rc, stderr: $(cat "$tmp/err")"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all jconv runs passed"
