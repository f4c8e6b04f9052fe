#!/usr/bin/env bash
# Installs what is missing, builds the programs, and starts the suite on a
# local demo: build/demo/bin is the program folder, build/demo/data the local
# data folder, build/demo/share stands in for the shared drive with the users
# "demo" and "colleague", served by diary-server, and build/demo/network the
# network that Mountel walks (DAYBROOK_NETWORK_FOLDER). Ctrl-C stops everything
# this script started and every program still running from the user's program
# folder (those started from the menus too). Ending by itself, once what it
# started has ended, it stops nothing else.
#   ./run.sh            the user "demo": diary-server, Tidewire and Almanor
#   ./run.sh colleague  the second user, beside the first: a Tidewire and an
#                       Almanor of their own (build/demo/colleague/) against
#                       the same share and server
# DAYBROOK_BUILD_DIR names another build folder, DAYBROOK_DEMO_DIR another demo
# folder; with DAYBROOK_NO_BUILD=1 nothing is installed or built, the programs
# come from the build folder as they are.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

user=${1:-demo}
if [ $# -gt 1 ] || { [ "$user" != demo ] && [ "$user" != colleague ]; }; then
    echo "usage: ./run.sh [colleague]" >&2
    exit 2
fi

build=${DAYBROOK_BUILD_DIR:-$top/build}
demo=${DAYBROOK_DEMO_DIR:-$build/demo}

if [ "${DAYBROOK_NO_BUILD:-0}" != 1 ]; then
    scripts/install-deps
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    # Only what this script starts; ./test.sh builds the tests and benchmarks.
    echo "run.sh: building the programs and the demo set-up in $build"
    cmake --build "$build" -j"$(nproc)" --target demo
fi

# Each user has a program folder and a data folder of their own.
if [ "$user" = demo ]; then home="$demo"; else home="$demo/$user"; fi
bin="$home/bin"
mkdir -p "$bin" "$home/data" "$demo/share/demo" "$demo/share/colleague"
# Nothing of the user's own desktop settings or data is touched.
export XDG_DATA_HOME="$home/xdg-data" XDG_CONFIG_HOME="$home/xdg-config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# The network the drive-mapping program walks: a folder with the server
# DEMOSERVER, whose share DAYBROOK holds the demo's share as users/.
export DAYBROOK_NETWORK_FOLDER="$demo/network"

# Hard links, not symbolic ones: a program finds its folder through its own
# resolved path.
programs=(almanor tidewire gatherly glimra dialcraft traceword rawmill mountel pulsor
          verscope jotwell talliant diary-server)
for p in "${programs[@]}"; do
    if [ -x "$build/bin/$p" ]; then
        ln -f "$build/bin/$p" "$bin/$p" 2>/dev/null || cp -f "$build/bin/$p" "$bin/$p"
    fi
done
if [ -d help ]; then
    mkdir -p "$bin/help"
    cp -rf help/. "$bin/help/"
fi
# The settings every program reads, with the user's folders and the demo's
# server (a file already there only gains the keys it lacks), and a month of
# sample diary while the user's diary is empty.
if [ "$user" = demo ]; then
    "$build/bin/testhelpers/demo_setup" "$demo"
else
    "$build/bin/testhelpers/demo_setup" "$demo" "$user"
fi

# The programs of the suite still running from this user's program folder:
# those started from the menus are detached, so the list of what this script
# started does not hold them. A process counts when its executable lies in
# this very folder (the colleague's folder lies inside the first user's demo
# folder, and theirs are not this user's), also when a rebuild replaced the
# file it was started from (its path then ends in " (deleted)").
bin_real=$(cd "$bin" && pwd -P)
suite_pids() {
    local dir exe
    # One find reads the executable link of every process of this user (one
    # that ends meanwhile is skipped).
    find /proc/[0-9]*/exe -maxdepth 0 -uid "$(id -u)" -printf '%h\t%l\n' 2>/dev/null |
        while IFS=$'\t' read -r dir exe; do
            exe=${exe% (deleted)}
            if [ "${exe%/*}" = "$bin_real" ] && [ "${dir#/proc/}" != $$ ]; then
                echo "${dir#/proc/}"
            fi
        done
    return 0
}

pids=()
stop_all() {
    local left pid
    for pid in "${pids[@]}" $(suite_pids); do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    # The detached ones are not this script's children: wait a little until
    # they are gone, then end what still runs.
    for _ in $(seq 50); do
        left=$(suite_pids)
        [ -n "$left" ] || return 0
        sleep 0.1
    done
    for pid in $left; do
        kill -KILL "$pid" 2>/dev/null || true
    done
}
# The script's own end (what it started has ended, or a step failed) stops
# only what it started and still runs. The user's other programs are not its
# to end: a second run for a user whose programs already run ends as soon as
# its Tidewire and Almanor find their copies running, and those copies go on
# (a Tidewire ended from outside would log its user off unasked).
stop_own() {
    local pid
    for pid in $(jobs -pr); do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap 'trap - EXIT; stop_all; exit 0' INT TERM
trap stop_own EXIT

started=()
# The server serves both users; the first ./run.sh starts it. The toolbar
# asks the server once as it starts and takes one that does not answer within
# its few seconds for none, so on a busy machine the programs wait until the
# server says it serves (its lines go to the terminal and to
# diary-server.log in the demo folder).
if [ "$user" = demo ] && [ -x "$bin/diary-server" ]; then
    server_log="$demo/diary-server.log"
    : >"$server_log"
    # tee outlives a Ctrl-C so that the server's last line still has a reader.
    "$bin/diary-server" "$demo/share" 2> >(trap '' INT; exec tee -a "$server_log" >&2) &
    server=$!
    pids+=("$server")
    started+=(diary-server)
    for _ in $(seq 600); do
        if grep -q " diary-server: serving " "$server_log" || ! kill -0 "$server" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
fi
# The toolbar is the resident program; it starts the others from its menus.
# Almanor opens the diary itself.
for p in tidewire almanor; do
    if [ -x "$bin/$p" ]; then
        (cd "$bin" && exec "./$p") &
        pids+=($!)
        started+=("$p")
    fi
done

echo "Demo folders: $demo"
if [ "$user" != demo ]; then
    echo "Program folder of $user: $bin (the server is the one ./run.sh started)"
fi
if [ ${#started[@]} -eq 0 ]; then
    echo "Started: none (no program of the suite is built yet)"
    exit 0
fi
echo "Started for $user: ${started[*]} (Ctrl-C stops them)"
wait
