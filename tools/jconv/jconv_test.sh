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
if [ "$rc" -ne 0 ] || ! cmp -s "$tmp/out" "$tmp/want" ||
  [ "$(cat "$tmp/err")" != "jconv: warning: - does not look like text; only what comes before its first zero byte goes in" ]; then
  fail "insert jis from stdin, cut at its zero byte: exit $rc, stderr: $(cat "$tmp/err")"
fi
bytes "$tmp/in" '\xb0\xa1\n'
run "$tmp/in" insert --as euc
bytes "$tmp/want" '\x88\x9f\r\n'
expect_output "insert --as euc" "$tmp/want"
run "$tmp/in" insert --as sjis
bytes "$tmp/want" '\xb0\xa1\r\n'
expect_output "insert --as sjis" "$tmp/want"
bytes "$tmp/in" '\x1b$B\x30\x21'
run "$tmp/in" insert --as jis
bytes "$tmp/want" '\x88\x9f\r\n'
expect_output "insert --as jis" "$tmp/want"
run "$tmp/empty" insert
expect_output "insert of an empty file" "$tmp/empty"

# Unicode: detect names the form; convert and insert decode it.
for name in kissa tabi; do
  bytes "$tmp/want" 'utf-8\n'
  run "$samples/utf8/$name.utf8" detect
  expect_output "detect utf-8 $name" "$tmp/want"
  run "$tmp/empty" convert --to sjis "$samples/utf8/$name.utf8"
  expect_output "convert utf-8 to sjis $name" "$samples/sjis/$name.txt"
  run "$samples/utf8/$name.utf8" convert --to euc
  expect_output "convert utf-8 to euc $name" "$samples/euc/$name.txt"
  run "$tmp/empty" insert "$samples/sjis/$name.txt"
  cp "$tmp/out" "$tmp/want"
  run "$tmp/empty" insert "$samples/utf8/$name.utf8"
  expect_output "insert utf-8 as its Shift_JIS twin $name" "$tmp/want"
done
run "$samples/utf8/tabi.utf8" convert --to jis
sed 's/\x1b(B/\x1b(J/g' "$samples/jis/tabi.txt" >"$tmp/want"
expect_output "convert utf-8 to jis" "$tmp/want"
for pair in jis/tabi:tabi euc/kissa:kissa sjis/tabi:tabi sjis/kissa:kissa; do
  run "$samples/${pair%:*}.txt" convert --to utf-8
  expect_output "convert ${pair%:*} to utf-8" "$samples/utf8/${pair#*:}.utf8"
done
# An undecided legacy text is read as Shift_JIS, as the add-on inserts it.
bytes "$tmp/in" '\xa4\xa2'
run "$tmp/in" convert --to utf-8
bytes "$tmp/want" '\xef\xbd\xa4\xef\xbd\xa2'
expect_output "convert euc-or-sjis to utf-8" "$tmp/want"
run "$tmp/in" convert --from euc --to utf-8
bytes "$tmp/want" '\xe3\x81\x82'
expect_output "convert --from euc --to utf-8" "$tmp/want"

# Byte order marks decide UTF-16 and UTF-32, and are not written.
for case in 'fffe:utf-16le' 'feff:utf-16be' 'fffe0000:utf-32le' '0000feff:utf-32be'; do
  printf "$(echo "${case%:*}" | sed 's/../\\x&/g')" >"$tmp/in"
  bytes "$tmp/want" "${case#*:}\n"
  run "$tmp/in" detect
  expect_output "detect ${case#*:}" "$tmp/want"
done
bytes "$tmp/in" '\xff\xfeB0\n\x00'
bytes "$tmp/want" '\x82\xa0\r\n'
run "$tmp/in" insert -
expect_output "insert utf-16le" "$tmp/want"
run "$tmp/in" convert --to utf-8
bytes "$tmp/want" '\xe3\x81\x82\n'
expect_output "convert utf-16le to utf-8" "$tmp/want"
bytes "$tmp/in" '0B\x00\r'
run "$tmp/in" convert --from utf-16be --to sjis
bytes "$tmp/want" '\x82\xa0\r'
expect_output "convert --from utf-16be" "$tmp/want"
bytes "$tmp/in" 'B0\n\x00'
run "$tmp/in" insert --as utf-16 -
bytes "$tmp/want" '\x82\xa0\r\n'
expect_output "insert --as utf-16" "$tmp/want"
# Without a mark, UTF-16 is named in the order that reads as text, and
# --as utf-16 reads it so.
for case in 'B0\n\x00:utf-16le' '0B\x00\n:utf-16be'; do
  bytes "$tmp/in" "${case%:*}"
  bytes "$tmp/want" "${case#*:}\n"
  run "$tmp/in" detect
  expect_output "detect ${case#*:} without a mark" "$tmp/want"
  run "$tmp/in" insert --as utf-16 -
  bytes "$tmp/want" '\x82\xa0\r\n'
  expect_output "insert --as utf-16, ${case#*:} without a mark" "$tmp/want"
done
bytes "$tmp/in" '\xef\xbb\xbf\xe3\x81\x82'
run "$tmp/in" insert --as utf-8 -
bytes "$tmp/want" '\x82\xa0\r\n'
expect_output "insert --as utf-8 drops the mark" "$tmp/want"

# Lost characters: the geta mark in their place, one warning, success.
# expect_lost NAME FILE WARNING
expect_lost() {
  if [ "$rc" -ne 0 ] || ! cmp -s "$tmp/out" "$2" || [ "$(cat "$tmp/err")" != "jconv: warning: $3" ]; then
    fail "$1: exit $rc, stdout $(od -An -tx1 "$tmp/out" | head -c 120), stderr: $(cat "$tmp/err")"
  fi
}
bytes "$tmp/in" 'ab\n\xe3\x81\x82\xf0\x9f\x98\x80\xea\xb0\x80\xc0\n'
run "$tmp/in" insert --as utf-8 -
bytes "$tmp/want" 'ab\r\n\x82\xa0\x81\xac\x81\xac\x81\xac\r\n'
expect_lost "insert with lost characters" "$tmp/want" \
  "3 characters could not be converted and became the geta mark; the first at line 2, column 2: U+1F600"
bytes "$tmp/in" '\xe2\x85\xa0\xe2\x85\xb0'
run "$tmp/in" convert --from utf-8 --to euc
bytes "$tmp/want" '\xad\xb5\xa2\xae'
expect_lost "convert to euc loses an IBM extension" "$tmp/want" \
  "1 character could not be converted and became the geta mark; the first at line 1, column 2: U+2170"
# From the legacy codes to Shift_JIS: 鷗 from JIS X 0212 (EUC-JP, which 日
# decides), which code page 932 does not hold, and a JIS pair cut off by a
# line break.
bytes "$tmp/in" '\xc6\xfc\r\n\x8f\xb0\xa9\x8f\xec\xbf'
bytes "$tmp/want" '\x93\xfa\r\n\xfa\x68\x81\xac'
for args in "convert --from euc --to sjis" "convert --to sjis"; do
  run "$tmp/in" $args
  expect_lost "$args loses 鷗" "$tmp/want" \
    "1 character could not be converted and became the geta mark; the first at line 2, column 2: U+9DD7"
done
bytes "$tmp/in" '\x1b$B\x30\x21\x30\r\n'
run "$tmp/in" insert --as jis
bytes "$tmp/want" '\x88\x9f\x81\xac\r\n'
expect_lost "insert --as jis loses a lone byte" "$tmp/want" \
  "1 character could not be converted and became the geta mark; the first at line 1, column 2: a malformed sequence"
bytes "$tmp/in" 'a\xed\xa0\x80'
run "$tmp/in" convert --from utf-8 --to utf-8
bytes "$tmp/want" 'a\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd'
expect_lost "convert utf-8 to utf-8 replaces a surrogate" "$tmp/want" \
  "3 characters could not be converted and became U+FFFD; the first at line 1, column 2: a malformed sequence"

# insert --head: the first lines of the insert, from the file's first 65536
# bytes; how many characters the whole file loses on stderr.
bytes "$tmp/in" 'a\rb\nc\r\nd'
run "$tmp/in" insert --as sjis --head 2 -
bytes "$tmp/want" 'a\r\nb\r\n'
expect_output "insert --head 2" "$tmp/want"
run "$tmp/in" insert --head 9 -
bytes "$tmp/want" 'a\r\nb\r\nc\r\nd\r\n'
expect_output "insert --head of a short file" "$tmp/want"
# Undecided between EUC-JP and Shift_JIS: previewed as EUC-JP, as the
# dialog inserts it when nothing is chosen.
bytes "$tmp/in" '\xa4\xa2\n'
run "$tmp/in" insert --head 1 -
bytes "$tmp/want" '\x82\xa0\r\n'
expect_output "insert --head without a proposal" "$tmp/want"
# The 65536th byte starts a kana: the head's last line ends before it, and
# the emoji lost past the head is counted.
{
  printf 'l1\n'
  head -c 65532 /dev/zero | tr '\0' a
  printf '\xe3\x81\x82\nl3 \xf0\x9f\x98\x80\n'
} >"$tmp/in"
{
  printf 'l1\r\n'
  head -c 65532 /dev/zero | tr '\0' a
} >"$tmp/want"
for args in "--head 3" "--as utf-8 --head 3"; do
  run "$tmp/in" insert $args -
  expect_lost "insert $args cut inside a character" "$tmp/want" \
    "1 character of the whole file could not be converted and would become the geta mark"
done

# UTF-32 is refused: one line, exit 1, nothing written.
bytes "$tmp/in" '\xff\xfe\x00\x00A\x00\x00\x00'
for args in "insert -" "convert --to sjis"; do
  run "$tmp/in" $args
  if [ "$rc" -ne 1 ] || [ -s "$tmp/out" ] || [ "$(cat "$tmp/err")" != "jconv: -: UTF-32 text is not supported" ]; then
    fail "utf-32 $args: exit $rc, stderr: $(cat "$tmp/err")"
  fi
done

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
run "$tmp/empty" convert --to utf-16le
expect_usage_error "utf-16 is no target"
run "$tmp/empty" convert --from utf-16 --to sjis
expect_usage_error "utf-16 without byte order for --from"
run "$tmp/empty" insert --as utf-16le x
expect_usage_error "utf-16le for --as"
run "$tmp/empty" insert --to jis x
expect_usage_error "--to on insert"
run "$tmp/empty" detect --as jis
expect_usage_error "--as on detect"
run "$tmp/empty" detect a b
expect_usage_error "two files"
for args in "--head 0" "--head 2x" "--head -1" "--head" "--head 1 --head 2"; do
  run "$tmp/empty" insert $args x
  expect_usage_error "insert $args"
done
run "$tmp/empty" convert --to sjis --head 2 x
expect_usage_error "--head on convert"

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
