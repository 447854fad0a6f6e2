#!/usr/bin/env bash
# A screenshot of the running program (under a display, see with_display): starts it, lets
# the player fall to the ground and the frames settle, takes a picture of the whole screen
# and checks that the start world is drawn: sky along the top, ground colours (earth and
# grass, warmer than the sky and the mountains behind) in the band below the middle, where
# the player stands on the surface, and not one flat colour. Then stops the program as a
# desktop would.
#
#   quarnelis_screenshot_test.sh PROGRAM [PICTURE]
#
# With PICTURE the screenshot is kept there (a PNG file).
set -euo pipefail

program=$(realpath "$1")
keep=${2:+$(realpath -m "$2")}
. "$(dirname "$0")/program_run.sh"

start_program "$program"
# The player falls from the spawn point for a few seconds; the first averaged frame line
# comes after 120 frames. Wait for both.
wait_for_timings
sleep_left=$((10 - SECONDS))
[ "$sleep_left" -gt 0 ] && sleep "$sleep_left"
kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"

import -window root shot.png || fail "no screenshot"
[ -n "$keep" ] && cp shot.png "$keep"

stop_program

width=$(identify -format %w shot.png)
height=$(identify -format %h shot.png)
# The share of a band's pixels for which an fx expression (channels 0 to 1) holds.
share() {
  convert shot.png -crop "${width}x$2+0+$1" +repage -fx "$3 ? 1 : 0" -format "%[fx:mean]" info:
}
sky=$(share 0 $((height / 8)) "b > r + 0.15")
ground=$(share $((height * 9 / 16)) $((height / 4)) "r > b + 0.05")
spread=$(convert shot.png -colorspace gray -format "%[fx:standard_deviation]" info:)
echo "screen ${width}x${height}: sky share of the top $sky, warm share below the middle" \
  "$ground, grey deviation $spread"
awk -v v="$sky" 'BEGIN { exit !(v > 0.5) }' || fail "no sky along the top ($sky)"
awk -v v="$ground" 'BEGIN { exit !(v > 0.3) }' || fail "no ground below the middle ($ground)"
awk -v v="$spread" 'BEGIN { exit !(v > 0.05) }' || fail "one flat colour ($spread)"
echo "ok"
