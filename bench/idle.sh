#!/usr/bin/env bash
# What the toolbar and the server cost while nothing happens: tidewire and
# diary-server started on a generated demo under Xvfb, left alone for a
# warm-up, then measured for a fixed time. Prints CPU seconds per wall
# second (the time the kernel counted on a core for all their threads, from
# /proc/<pid>/task/*/schedstat), for a share of 20 and of 1,000 users.
# The toolbar is measured three times: on show ("tidewire", its settings
# changed to start so), then minimised as a window manager does it
# ("tidewire-min": iconic and unmapped, its clock in its title), and started
# again as the demo's settings have it, asking to be minimised: with no
# window manager on Xvfb it stays on show while it believes itself
# minimised, so it both draws its clock and writes it into its title
# ("tidewire-nowm", a state no desktop leaves it in).
#   bench/idle.sh                  the programs of build/bin
# Settings (environment): IDLE_SECONDS measured time (60), IDLE_WARMUP
# warm-up (30), IDLE_ROUNDS rounds of each size (1), IDLE_USERS sizes
# ("20 1000"), IDLE_BIN the folder of the programs (build/bin), IDLE_POLL_MS
# the server's POLL_MS (its default when empty).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${IDLE_BIN:-build/bin}")
helpers=$(realpath build/bin/testhelpers)
seconds=${IDLE_SECONDS:-60}
warmup=${IDLE_WARMUP:-30}
rounds=${IDLE_ROUNDS:-1}
sizes=${IDLE_USERS:-20 1000}
poll=${IDLE_POLL_MS:-}
for p in "$bin/tidewire" "$bin/diary-server" "$helpers/demo_setup" "$helpers/xminimise"; do
    [ -x "$p" ] || { echo "idle: $p is not built" >&2; exit 1; }
done

work=$(mktemp -d)
pids=()
stop_started() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
trap 'stop_started; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# A display of its own.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle: Xvfb did not start" >&2; exit 1; }
display=":$(head -1 "$work/display")"

# Nanoseconds on a core of every thread of a process.
cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'
}

# One demo of $1 users: the demo's two and users of their own, whose folders
# hold what a running office leaves there (a keep-alive, log-on and log-off
# lines, the server's user list and pick lists once it has run).
make_demo() {
    local demo=$1 users=$2
    mkdir -p "$demo/bin"
    for p in tidewire diary-server; do ln -f "$bin/$p" "$demo/bin/$p" 2>/dev/null || cp "$bin/$p" "$demo/bin/$p"; done
    [ -d help ] && cp -r help "$demo/bin/help"
    XDG_DATA_HOME="$demo/xdg-data" XDG_CONFIG_HOME="$demo/xdg-config" QT_QPA_PLATFORM=offscreen \
        "$helpers/demo_setup" "$demo" >/dev/null
    local i name
    for ((i = 2; i < users; i++)); do
        printf -v name 'u%04d' "$i"
        mkdir -p "$demo/share/$name"
        printf '20240101 09:05:07\r\n' >"$demo/share/$name/CHAT.TXT"
        printf '20240101,09:00:00,%s,logged on\r\n' "$name" >"$demo/share/$name/ALIVE.TXT"
        printf '20240101,08:00:00,%s,logged off\r\n' "$name" >"$demo/share/$name/DEAD.TXT"
    done
    # Written an hour ago: the users are off, and stay so while measured.
    find "$demo/share" -mindepth 2 -maxdepth 2 -name '*.TXT' -path '*/u[0-9]*' \
        -exec touch -d '1 hour ago' {} +
}

# One line of the table: users, round, program, CPU ns before and after,
# wall ns before and after, load average.
report() {
    awk -v u="$1" -v r="$2" -v p="$3" -v a="$4" -v b="$5" -v w0="$6" -v w1="$7" -v l="$8" \
        'BEGIN { x = (b - a) / (w1 - w0);
                 printf "%-6s %-5s %-12s %12.6f %9.3f %%   %s\n", u, r, p, x, 100 * x, l }'
}

# The toolbar's start-up choice of the demo's settings.
show_in_taskbar_only() {
    sed -i "s/^ShowInTaskBarOnly=.*/ShowInTaskBarOnly=$1/" "$demo/bin/daybrook.ini"
}

# Starts the demo's toolbar on the display, its PID in $toolbar.
start_toolbar() {
    (cd "$demo/bin" && DISPLAY=$display QT_QPA_PLATFORM=xcb exec ./tidewire) \
        >>"$demo/tidewire.out" 2>&1 &
    toolbar=$!
    pids+=("$toolbar")
}

# Running, not a process that ended and waits to be reaped.
running() {
    local state
    state=$(awk '{ print $3 }' /proc/"$1"/stat 2>/dev/null || true)
    if [ -z "$state" ] || [ "$state" = Z ]; then
        echo "idle: a program ended early (see $demo)" >&2
        exit 1
    fi
}

stop_pid() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# One line for the toolbar alone: users, round, row name, PID.
measure_toolbar() {
    local t0 t1 w0 w1
    t0=$(cpu_ns "$4"); w0=$(date +%s%N)
    sleep "$seconds"
    t1=$(cpu_ns "$4"); w1=$(date +%s%N)
    report "$1" "$2" "$3" "$t0" "$t1" "$w0" "$w1" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

printf '%-6s %-5s %-12s %12s %10s   %s\n' users round program cpu-s/wall-s "% of core" loadavg
for users in $sizes; do
    for ((round = 1; round <= rounds; round++)); do
        demo="$work/demo-$users-$round"
        make_demo "$demo" "$users"
        export XDG_DATA_HOME="$demo/xdg-data" XDG_CONFIG_HOME="$demo/xdg-config"
        # shellcheck disable=SC2086
        "$demo/bin/diary-server" "$demo/share" $poll 2>"$demo/server.log" &
        server=$!
        pids+=("$server")
        # On show, as the user chose it to start.
        show_in_taskbar_only 0
        start_toolbar
        sleep "$warmup"
        running "$server"; running "$toolbar"
        s0=$(cpu_ns "$server"); t0=$(cpu_ns "$toolbar"); w0=$(date +%s%N)
        sleep "$seconds"
        s1=$(cpu_ns "$server"); t1=$(cpu_ns "$toolbar"); w1=$(date +%s%N)
        load=$(cut -d' ' -f1-3 /proc/loadavg)
        report "$users" "$round" diary-server "$s0" "$s1" "$w0" "$w1" "$load"
        report "$users" "$round" tidewire "$t0" "$t1" "$w0" "$w1" "$load"
        # Then minimised by the user.
        DISPLAY=$display "$helpers/xminimise" tidewire || echo "idle: no toolbar window to minimise" >&2
        sleep 2
        measure_toolbar "$users" "$round" tidewire-min "$toolbar"
        stop_pid "$toolbar"
        # The demo's own choice, to start minimised, with no window manager
        # to do it: the window stays on show and believes itself minimised,
        # so it draws its clock and writes it into its title.
        show_in_taskbar_only 1
        start_toolbar
        sleep "$warmup"
        running "$toolbar"
        measure_toolbar "$users" "$round" tidewire-nowm "$toolbar"
        stop_pid "$toolbar"
        stop_pid "$server"
        pids=("${pids[0]}")  # the X server stays for the next round
        rm -rf "$demo"
    done
done
