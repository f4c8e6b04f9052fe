#!/usr/bin/env bash
# Installs what is missing, builds, and starts the suite on a local demo:
# build/demo/bin is the program folder, build/demo/data the local data
# folder, build/demo/share stands in for the shared drive with the users
# "demo" and "colleague". Ctrl-C stops everything this script started.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

scripts/install-deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

demo="$top/build/demo"
bin="$demo/bin"
mkdir -p "$bin" "$demo/data" "$demo/share/demo" "$demo/share/colleague"
# Nothing of the user's own desktop settings or data is touched.
export XDG_DATA_HOME="$demo/xdg-data" XDG_CONFIG_HOME="$demo/xdg-config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"

# Hard links, not symbolic ones: a program finds its folder through its own
# resolved path.
programs=(almanor tidewire gatherly glimra dialcraft traceword rawmill mountel pulsor
          verscope jotwell talliant diary-server)
for p in "${programs[@]}"; do
    if [ -x "build/bin/$p" ]; then
        ln -f "build/bin/$p" "$bin/$p" 2>/dev/null || cp -f "build/bin/$p" "$bin/$p"
    fi
done
if [ -d help ]; then
    mkdir -p "$bin/help"
    cp -rf help/. "$bin/help/"
fi
# The settings every program reads, with the demo's folders and server (a
# file already there only gains the keys it lacks), and a month of sample
# diary for "demo" and "colleague" while their diaries are empty.
build/bin/testhelpers/demo_setup "$demo"

pids=()
stop_all() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap 'stop_all; exit 0' INT TERM
trap stop_all EXIT

started=()
if [ -x "$bin/diary-server" ]; then
    "$bin/diary-server" "$demo/share" &
    pids+=($!)
    started+=(diary-server)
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
if [ ${#started[@]} -eq 0 ]; then
    echo "Started: none (no program of the suite is built yet)"
    exit 0
fi
echo "Started: ${started[*]} (Ctrl-C stops them)"
wait
