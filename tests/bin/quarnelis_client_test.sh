#!/usr/bin/env bash
# End to end: starts the real program (under a display, see with_display), lets it run
# its paced loop until the averaged timing lines appear, stops it with SIGTERM as a
# desktop would, and checks its exit status, its terminal output and client.log.
#
#   quarnelis_client_test.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
. "$(dirname "$0")/program_run.sh"

# A stale log must be replaced, not appended to.
echo "stale line" > client.log
start_program "$program"
wait_for_timings
stop_program

grep -q "stale line" client.log && fail "client.log was not truncated"
# Every line of the file: time of day, level, message; no colour codes.
bad=$(grep -v -E '^[0-2][0-9]:[0-5][0-9]:[0-5][0-9] \[(INFO|WARN|ERROR)\] .' client.log || true)
[ -z "$bad" ] || fail "malformed log lines: $bad"
grep -q $'\x1b' client.log && fail "colour codes in client.log"

for line in \
  '\[INFO\] Using device: .* \(type: Cpu\)$' \
  '\[INFO\] Refresh Rate: -?[0-9]+$' \
  '\[INFO\] Target FPS: [0-9]+$' \
  '\[INFO\] Frames per tick: [0-9.]+$' \
  '\[INFO\] Avg Engine: [0-9.]+ ms$' \
  '\[INFO\] Avg Render: [0-9.]+ ms$' \
  '\[INFO\] Avg Render Call: [0-9.]+ ms$' \
  '\[INFO\] Avg Obtain Image: [0-9.]+ ms$' \
  '\[INFO\] [0-9.]+\. [0-9.]+ fps$'; do
  grep -q -E "$line" client.log || fail "no log line matching $line"
done
# The log's lines go to the terminal too; standard-output diagnostics never to the log.
grep -q "Target FPS: " stdout || fail "log lines missing on standard output"
grep -q -E '^\[0\]: false$' stdout || fail "no swapchain image lines on standard output"
# The start-up measurements and the two sample lines, in this order.
startup=$(grep -E '^(Gen took|Render chunks took|Clone chunk|Clone mat chunk): [0-9.]+ms$|^Some\(Tile \{ tile_type: [A-Za-z()]+, style: [0-9]+, masked: (No|Amount\([0-9]+\)) \}\)$|^None$' stdout \
  | sed -E 's/: [0-9.]+ms$//; s/^Some\(Tile.*/Some(Tile)/' | tr '\n' '|')
[ "$startup" = "Gen took|Render chunks took|Clone chunk|Clone mat chunk|Some(Tile)|None|" ] \
  || fail "start-up lines: $startup"
grep -q -E 'took|Clone' client.log && fail "a start-up line reached the log"
grep -q '\[0\]: false' client.log && fail "a standard-output line reached the log"
[ ! -s stderr ] || fail "unexpected standard error output"
echo "ok"
