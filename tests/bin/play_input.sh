# Playing the real program as a user would, for the scripts that run it; source it after
# program_run.sh, on the program's display (see with_display), where its full-screen window
# has the input. Keys and buttons go through xdotool; pictures are taken of the whole screen.
#
# The program acts on what is held when a tick begins, and a press and its release within
# one batch of events cancel each other. So a press is held for longer than a few frames
# (software rendering draws about 20 a second) before it is released; a key is released
# before the keyboard's repeat starts, so that it acts once.
#
#   hold_key KEY [SECONDS]         press, pause, release (xdotool key names: d, 0, minus)
#   hold_button BUTTON X Y [SECONDS]
#                                  the cursor to window pixel (X, Y), then press, pause,
#                                  release (1 left, 2 middle, 3 right)
#   screenshot FILE                the whole screen as a PNG file
#   changed_share A B [GEOMETRY]   the share of the 16 x 16 squares of two screenshots (or
#                                  of the part GEOMETRY, WxH+X+Y, of both) in which more
#                                  than a tenth of the pixels changed
#   wait_until_landed              until the view has come to rest on the ground after the
#                                  fall from the spawn point, at most a minute and a half

command -v xdotool >/dev/null || fail "xdotool is not installed"

HOLD_SECONDS=0.3

hold_key() {
  xdotool keydown "$1"
  sleep "${2:-$HOLD_SECONDS}"
  xdotool keyup "$1"
}

hold_button() {
  xdotool mousemove "$2" "$3"
  xdotool mousedown "$1"
  sleep "${4:-$HOLD_SECONDS}"
  xdotool mouseup "$1"
}

screenshot() {
  import -window root "$1" || fail "no screenshot"
}

# A pixel has changed when its grey difference exceeds 5 %; a square, when more than 10 % of
# its pixels have. Counting squares rather than pixels makes a shifted view count whole,
# where its textures repeat.
changed_share() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  convert "$1" "$2" "${crop[@]}" -compose difference -composite -colorspace gray \
    -threshold 5% -scale 6.25% -threshold 10% -format "%[fx:mean]" info:
}

# The lower half of the screen is then ground (warmer than the sky: the world shows there
# instead of the background), and two pictures half a second apart show the same.
wait_until_landed() {
  local deadline=$((SECONDS + 90)) ground
  screenshot still-1.png
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    screenshot still-2.png
    ground=$(convert still-2.png -gravity south -crop 100%x50%+0+0 +repage \
      -scale 25% -fx "r > b + 0.05 ? 1 : 0" -format "%[fx:mean]" info:)
    if awk -v g="$ground" -v c="$(changed_share still-1.png still-2.png)" \
      'BEGIN { exit !(g > 0.5 && c < 0.02) }'; then
      return 0
    fi
    mv still-2.png still-1.png
  done
  fail "the view did not come to rest on the ground"
}
