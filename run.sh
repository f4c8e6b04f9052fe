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
if [ ! -f "$bin/daybrook.ini" ]; then
    printf '[diary]\r\ndataPath=%s/\r\n[Network]\r\ndataPath=%s/\r\n' \
        "$demo/data" "$demo/share/demo" > "$bin/daybrook.ini"
fi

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
