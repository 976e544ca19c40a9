#!/usr/bin/env bash
# Installs what Tavo needs, builds both modules in Release and installs them
# where Linux hosts look for plug-ins.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTAVO_BUILD_TESTS=OFF -DTAVO_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)" --target Tavo_VST3 Tavo_CLAP

vst3_src="$build/Tavo_artefacts/Release/VST3/Tavo.vst3"
clap_src="$build/Tavo_artefacts/Release/CLAP/Tavo.clap"

mkdir -p "$HOME/.vst3" "$HOME/.clap"
rm -rf "$HOME/.vst3/Tavo.vst3"
cp -r "$vst3_src" "$HOME/.vst3/Tavo.vst3"
cp "$clap_src" "$HOME/.clap/Tavo.clap"

echo
echo "Installed:"
echo "  VST3: $HOME/.vst3/Tavo.vst3"
echo "  CLAP: $HOME/.clap/Tavo.clap"
