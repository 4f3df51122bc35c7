#!/bin/bash
# Makes the encoded samples from the UTF-8 originals in utf8/ with iconv.
# kissa (LF breaks) holds half-width katakana, which ISO-2022-JP cannot
# carry, so it has no JIS form; tabi (CR LF breaks) is in all three.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p jis euc sjis
for name in kissa tabi; do
  iconv -f UTF-8 -t EUC-JP "utf8/$name.utf8" >"euc/$name.txt"
  iconv -f UTF-8 -t SHIFT_JIS "utf8/$name.utf8" >"sjis/$name.txt"
done
iconv -f UTF-8 -t ISO-2022-JP utf8/tabi.utf8 >jis/tabi.txt
