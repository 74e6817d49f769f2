#!/usr/bin/env bash
# Seed corpora for the fuzz targets, made from the demo course and a few settings.
set -euo pipefail
out=$1
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$out/lesson" "$out/loaders" "$out/suspend-data" "$(dirname "$out")/corpus-lesson" \
  "$(dirname "$out")/corpus-loaders" "$(dirname "$out")/corpus-suspend-data"
demo="$root/courses/demo"
script=$(find "$demo" "$root/build/courses/demo" -maxdepth 1 -iname 'LESSON.SCR' 2>/dev/null | head -n 1 || true)
text=$(find "$demo" "$root/build/courses/demo" -maxdepth 1 -iname 'DEMO.DAT' 2>/dev/null | head -n 1 || true)
if [ -n "$script" ] && [ -n "$text" ]; then
  # Two length bytes, the script without its three header records, the text, some keys.
  body=$(mktemp)
  tail -c +58 "$script" > "$body"
  length=$(stat -c %s "$body")
  length=$((length % 4096))
  { printf "\\x$(printf %02x $((length & 255)))\\x$(printf %02x $((length >> 8)))"; head -c "$length" "$body"; cat "$text"; printf '  b 4\r2\r5\r  '; } > "$out/lesson/demo"
  rm -f "$body"
fi
printf '\x01scriptFile = "LESSON.SCR"\n[learner]\noutputMode = 2\n' > "$out/loaders/course"
printf '\x02learnerFirstName = "Ann"\nprinter = "fail:3"\n' > "$out/loaders/learner"
printf '\x03ab{Enter}{F1}{snap:x}{{' > "$out/loaders/keys"
printf '\x05| ab |\n| cd |\na = 1F\n' > "$out/loaders/helptext"
printf '\x00\xfd\x00\xb8\x00\x00\x06\x00\x04\x00\x02\x00\x50\x50' > "$out/loaders/image"
# Suspend data: an older player's (no length, no end mark), this player's with a
# digest, a newer player's section and a long run of blanks, and an empty block.
printf 'SC1;e=START         186~2;f=|product|PRODUCT|Dana Reyes|Wayvane|||Dunmarrow Freight;i=;a=,2,,,,,,,,,1,,2;o=|Cut late deliveries below 2%%~12|Lower fuel cost     by 10%% a year~7;b=;t=\\~;r=3' > "$out/suspend-data/older"
printf 'SC1;n=101;e=START         31~2;f=|service|x~4096;i=||425;a=-0.125,,7;o=;b=;t=;r=2;d=0123ABCD;zz=a\\;b;z=644D0BD8' > "$out/suspend-data/newer"
printf 'SC1;n=34;e=;f=;i=;a=;o=;b=;t=;r=;z=63708D3B' > "$out/suspend-data/empty"
printf 'SC1;e=START;p=Dunmarrow|x~3;s=1|2|a|b|0|0;q=5|1TT|3TF;g=291|1|4|1|5|I ask.;c=CALL|Alex|1;l=6|0|2027-01-03T21:58:05Z|1.65|;k=2027-01-03;r=3' > "$out/suspend-data/record"
