# What the scripts that run the real program share; source it with `. program_run.sh`. It
# makes a working folder that links the data files the program reads from its working
# directory, changes into it ($work), and on any exit kills a program still running and
# removes the folder.
#
#   start_program PROGRAM   starts it there in the background ($pid), its standard output
#                           and error kept in the files stdout and stderr
#   wait_for_timings        until every counter of the loop has reported once (each
#                           reports every 120 samples), at most two minutes
#   stop_program            SIGTERM, as a desktop would; fails unless it then exits with 0
#                           and its output holds no message of the validation layer
#   fail MESSAGE            says what failed with the program's output, and exits with 1

source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quarnelis-run.XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- standard output" >&2; cat "$work/stdout" >&2 || true
  echo "--- standard error" >&2; cat "$work/stderr" >&2 || true
  echo "--- client.log" >&2; cat "$work/client.log" >&2 || true
  exit 1
}

ln -s "$source_dir/sprites" "$work/sprites"
ln -s "$source_dir/fonts" "$work/fonts"
cd "$work"

start_program() {
  "$1" > stdout 2> stderr &
  pid=$!
}

wait_for_timings() {
  for _ in $(seq 600); do
    grep -q "Avg Render Call: " client.log 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended on its own"
    sleep 0.2
  done
  grep -q "Avg Render Call: " client.log || fail "no timing lines within two minutes"
}

stop_program() {
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
  # The layer writes to the program's standard output, kept in a file here: its messages
  # are repeated on this script's output, where the test's failure pattern sees them too.
  if grep -E "Validation (Error|Warning|Performance Warning)|VUID-" stdout stderr; then
    fail "validation messages"
  fi
}
