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

# fastest [-i INPUT] OUT PROGRAM...: the fastest of $runs runs of PROGRAM in nanoseconds, its
# standard output (of the last run) in OUT and, with -i, its standard input read from INPUT on
# every run. A run that fails counts as any other; the caller looks at OUT.
fastest() {
    local input="" out best="" t0 t1
    if [ "$1" = -i ]; then
        input=$2
        shift 2
    fi
    out=$1
    shift
    for _ in $(seq "$runs"); do
        t0=$(date +%s%N)
        if [ -n "$input" ]; then "$@" <"$input" >"$out"; else "$@" >"$out"; fi
        t1=$(date +%s%N)
        if [ -z "$best" ] || [ $((t1 - t0)) -lt "$best" ]; then best=$((t1 - t0)); fi
    done
    echo "$best"
}
