# Sourced by the bench scripts: what a run needs before it starts. Each function exits 2 with
# one line that names the script when something is missing.

# require_built SCRIPT FILE...: files of a build (programs, or the extension for -e).
require_built() {
    local script=$1 file
    shift
    for file in "$@"; do
        if [ ! -e "$file" ]; then
            echo "$script: $file is missing; build the default preset first." >&2
            exit 2
        fi
    done
}

# require_tool SCRIPT COMMAND HOW: a command on the PATH (or a path), and how to get it.
require_tool() {
    if ! command -v "$2" >/dev/null 2>&1; then
        echo "$1: $2 is missing; $3." >&2
        exit 2
    fi
}
