# shellcheck shell=bash disable=SC2154  # top and own_options are the command's
# What the commands that build and start a program (run, ambrel, demo) share;
# they source it, once they have set top (the tree) and defined usage. It is
# no command of its own.

# Reads the command's arguments: its own options up to "--" (-h and --help
# print the usage and end the command; each option named in own_options, as
# --ambrel, sets the variable of its name, ambrel, to 1, and is "" when not
# given); every other argument, and every one after "--", is the program's,
# in program_args.
read_program_arguments() {
  local ended="" arg option own
  program_args=()
  for option in ${own_options[@]+"${own_options[@]}"}; do
    printf -v "${option#--}" '%s' ""
  done
  for arg in "$@"; do
    if [ -z "$ended" ]; then
      case "$arg" in
        -h|--help) usage; exit 0 ;;
        --) ended=1; continue ;;
      esac
      own=""
      for option in ${own_options[@]+"${own_options[@]}"}; do
        if [ "$arg" = "$option" ]; then own=$option; fi
      done
      if [ -n "$own" ]; then
        printf -v "${own#--}" '%s' 1
        continue
      fi
    fi
    program_args+=("$arg")
  done
}

# Installs what is missing, configures build/ and builds the targets there.
build_targets() {
  "$top/scripts/setup" build
  cmake --build "$top/build" -j "$(nproc)" --target "$@"
}

# Starts the program (a path) in place of the command with the arguments,
# on the display there is; without one, says so and starts it under Xvfb
# when xvfb-run is installed, else on Qt's offscreen platform.
exec_program() {
  local program=$1 name
  shift
  name=$(basename "$program")
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
    exec "$program" "$@"
  fi
  cat <<MSG
No display found. $name is a desktop program; to see its window run it where
there is a display, or start it here in one of these ways:
  QT_QPA_PLATFORM=offscreen $program        (no window is drawn anywhere)
  xvfb-run -a $program                      (a virtual X display; apt-get install xvfb)
MSG
  if command -v xvfb-run >/dev/null; then
    echo "Starting it under Xvfb; Ctrl-C ends it."
    exec xvfb-run -a "$program" "$@"
  fi
  echo "Starting it offscreen; Ctrl-C ends it."
  QT_QPA_PLATFORM=offscreen exec "$program" "$@"
}
