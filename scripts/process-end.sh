# Sourced by the scripts that end processes they did not start as children
# (end-marked.sh, xvfb-stop.sh): such a process becomes a zombie of the init
# process, which reaps it when it gets round to it, so that "kill -0" still
# finds it for a while after it ended. Only the shell's builtins read /proc.

# Milliseconds of the wall clock.
nowms() {
  local t=${EPOCHREALTIME/./}
  echo $((t / 1000))
}

# Gone, or a zombie whose parent has yet to reap it: it runs no more.
ended() {
  local stat
  { stat=$(<"/proc/$1/stat"); } 2>/dev/null || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}
