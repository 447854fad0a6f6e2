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
#   changed_share A B              the share of the 16 x 16 squares of two screenshots in
#                                  which more than a tenth of the pixels changed
#   world_changed_share A B        the same share among the squares that show the lit world
#                                  in A (neither sky-blue nor dark)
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
# where its textures repeat. The maps hold one pixel per square.
changed_squares() {
  convert "$1" "$2" -compose difference -composite -colorspace gray -threshold 5% \
    -scale 6.25% -threshold 10% "$3"
}

changed_share() {
  changed_squares "$1" "$2" squares-changed.png
  convert squares-changed.png -format "%[fx:mean]" info:
}

# Sky-blue squares show the sky (or the background behind it), dark ones unlit ground.
sky_squares() {
  convert "$1" -scale 6.25% -fx "b > r + 0.15 ? 1 : 0" "$2"
}

world_changed_share() {
  changed_squares "$1" "$2" squares-changed.png
  convert "$1" -scale 6.25% -fx "b > r + 0.15 || (r + g + b) / 3 < 0.1 ? 0 : 1" squares-world.png
  local world both
  world=$(convert squares-world.png -format "%[fx:mean]" info:)
  both=$(convert squares-changed.png squares-world.png -compose multiply -composite \
    -format "%[fx:mean]" info:)
  awk -v w="$world" -v b="$both" 'BEGIN { print (w > 0 ? b / w : 0) }'
}

# The lower half of the screen then shows the world rather than the sky (the background
# alone is fixed on the screen, so a fall through open sky looks still), and two pictures
# half a second apart show the same.
wait_until_landed() {
  local deadline=$((SECONDS + 90)) sky
  screenshot still-1.png
  while [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    screenshot still-2.png
    sky_squares still-2.png squares-sky.png
    sky=$(convert squares-sky.png -gravity south -crop 100%x50%+0+0 +repage \
      -format "%[fx:mean]" info:)
    if awk -v s="$sky" -v c="$(changed_share still-1.png still-2.png)" \
      'BEGIN { exit !(s < 0.5 && c < 0.02) }'; then
      return 0
    fi
    mv still-2.png still-1.png
  done
  fail "the view did not come to rest on the ground"
}
