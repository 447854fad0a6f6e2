#!/usr/bin/env bash
# End to end, the controls: plays the real program (under a display, see with_display) with
# xdotool as a user would, once the player has landed, and checks what the terminal and the
# screen show:
#   - the 0 key selects the next block: "Selected block: Grass", once;
#   - a right click in the open sky places a block there, a middle click removes it;
#   - holding the left button in the sky pours sand under the cursor; once the button is
#     released the sand falls, and a later screenshot shows it lower;
#   - holding D walks the player and the view follows: most of the squares that show the
#     world change (the background is fixed on the screen).
# Then stops the program as a desktop would; a validation message fails the test.
#
# The places are picked in the start world (its seed is fixed) as a 1280 x 720 screen shows
# it: the player stands with the bottom-right corner of its body at the centre, in a dip of
# the ground; the sky above the left half reaches down to the middle row.
#
#   quarnelis_controls_test.sh PROGRAM [FOLDER]
#
# With FOLDER the screenshots are kept there, also when a check fails.
set -euo pipefail

program=$(realpath "$1")
keep=${2:+$(realpath -m "$2")}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/program_run.sh"
. "$here/play_input.sh"
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  trap 'cp -- *.png "$keep/" 2>/dev/null || true; cleanup' EXIT
fi

# Open sky left of the player, a tile above the ground.
BLOCK_X=416
BLOCK_Y=248
# Under the editor panel's labels' right end, above the ground right of the player's dip.
SAND_X=480
SAND_Y=60
# The columns in which the poured sand falls and spreads, clear of the labels, the block
# and the player.
SAND_BAND=160x720+420+0
# The sand colours as the screen shows them in open sky (unshaded).
SAND_COLOURS=("rgb(221,213,128)" "rgb(224,216,139)" "rgb(219,211,123)")

# The share of the pixels in the part GEOMETRY of two screenshots that differ.
pixels_changed() {
  convert "$1" "$2" -crop "$3" +repage -compose difference -composite -colorspace gray \
    -threshold 10% -format "%[fx:mean]" info:
}

# The share of sand pixels in the part GEOMETRY of a screenshot, and the top row of the
# sand there (from the top of that part), or - when there is none.
sand_in() {
  local opaque=() colour
  for colour in "${SAND_COLOURS[@]}"; do
    opaque+=(-opaque "$colour")
  done
  convert "$1" -crop "$2" +repage -fuzz 3% -fill magenta "${opaque[@]}" -fuzz 0 \
    -fill black +opaque magenta -fill white -opaque magenta -format "%[fx:mean] %@" info: \
    2>/dev/null | awk '{ split($2, box, "+"); print $1, ($1 > 0 ? box[3] : "-") }'
}

# Polls until the command succeeds, for at most $1 seconds; false when it never does.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
    sleep 0.2
  done
}

greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

start_program "$program"
wait_for_timings
wait_until_landed

# The block selection: the Dirt block first, then Grass.
hold_key 0
selected() { grep -q "^Selected block: Grass$" stdout; }
within 10 selected || fail "no \"Selected block: Grass\" after the 0 key"
[ "$(grep -c "^Selected block: " stdout)" -eq 1 ] || fail "one press selected more than once"

# A block in the sky, then gone again.
screenshot before-block.png
around_block=8x8+$((BLOCK_X - 4))+$((BLOCK_Y - 4))
sky=$(convert before-block.png -crop "$around_block" +repage -fx "b > r + 0.15 ? 1 : 0" \
  -format "%[fx:mean]" info:)
greater "$sky" 0.9 || fail "no open sky at the block's place ($sky)"
hold_button 3 "$BLOCK_X" "$BLOCK_Y"
block_shown() {
  screenshot block.png
  greater "$(pixels_changed before-block.png block.png "$around_block")" 0.8
}
within 10 block_shown || fail "no block where the right button was clicked"
hold_button 2 "$BLOCK_X" "$BLOCK_Y"
block_gone() {
  screenshot no-block.png
  ! greater "$(pixels_changed before-block.png no-block.png "$around_block")" 0.1
}
within 10 block_gone || fail "the block stayed after the middle button was clicked"

# Sand: held until the screen shows it under the cursor, then released.
xdotool mousemove "$SAND_X" "$SAND_Y" mousedown 1
poured() {
  screenshot poured.png
  read -r share _ < <(sand_in poured.png "32x32+$SAND_X+$SAND_Y")
  greater "$share" 0.5
}
within 20 poured || { xdotool mouseup 1; fail "no sand under the cursor"; }
xdotool mouseup 1
read -r _ poured_top < <(sand_in poured.png "$SAND_BAND")
fallen() {
  screenshot fallen.png
  read -r fallen_share fallen_top < <(sand_in fallen.png "$SAND_BAND")
  greater "$fallen_share" 0 && greater "$fallen_top" $((poured_top + 64))
}
within 30 fallen || fail "the sand did not fall: its top row was $poured_top, then $fallen_top"
echo "sand: top row $poured_top under the cursor, $fallen_top after the fall"

# Walking right: the camera follows the player, so the world moves across the screen.
screenshot standing.png
hold_key d 1.5
sleep 0.5
screenshot walked.png
walked=$(world_changed_share standing.png walked.png)
echo "walk: $walked of the world on the screen changed," \
  "$(changed_share standing.png walked.png) of the screen"
greater "$walked" 0.5 || fail "the view did not follow the walk: $walked of the world changed"

stop_program
echo "ok"
