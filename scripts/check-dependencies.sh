#!/usr/bin/env bash
# Checks that the source tree's includes point one way and that every reach
# into JUCE's internals stays fenced. Prints each offending line; exits 1 if
# there is any.
#
# Layers, lowest first (each may include itself and those below it):
#   engine   source/engine
#   kit      source/editor/kit: widgets, look-and-feel, typefaces
#   rows     source/rows
#   window   source/editor outside kit/: the editor window
#   clap     source/clap
#   vst3     source/vst3: what the build's copy of JUCE's VST3 client includes
# The engine includes nothing above it; the kit neither the window nor the
# rows; the rows not the window; nothing but the CLAP layer includes the
# CLAP layer; the VST3 layer includes only the engine, and nothing includes it.
#
# JUCE internals (private members, internal headers and classes, functions
# JUCE declares only for itself) are reached only from the fenced folders,
# source/*/juce7 (at any depth) and source/rows/render, and every file there
# includes the version guard engine/juce7/JuceInternals.h, directly or
# through another fenced header. dispatchNextMessageOnSystemQueue is declared
# once, in engine/juce7/DispatchNextMessage.h.
#
# Usage: check-dependencies.sh [source root]   (default: this tree)
set -uo pipefail

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root" || exit 1

guard="engine/juce7/JuceInternals.h"
declaration="source/engine/juce7/DispatchNextMessage.h"
failures=0

fail() {
    echo "$1"
    failures=$((failures + 1))
}

layer_of() {
    case "$1" in
        source/engine/*) echo engine ;;
        source/editor/kit/*) echo kit ;;
        source/editor/*) echo window ;;
        source/rows/*) echo rows ;;
        source/clap/*) echo clap ;;
        source/vst3/*) echo vst3 ;;
        *) echo other ;;
    esac
}

# What each layer may include besides itself.
allowed() {
    case "$1" in
        engine) echo "" ;;
        kit) echo "engine" ;;
        rows) echo "engine kit" ;;
        window) echo "engine kit rows" ;;
        clap) echo "engine kit rows window" ;;
        vst3) echo "engine" ;;
        *) echo "engine kit rows window clap" ;;
    esac
}

is_fenced() {
    case "$1" in
        source/*/juce7/* | source/rows/render/*) return 0 ;;
        *) return 1 ;;
    esac
}

# A quoted include as a path from the tree's root: beside the including
# file first, then from source/; nothing for a generated header.
resolve() {
    local dir=$1 include=$2
    if [ -f "$dir/$include" ]; then
        realpath --relative-to="$root" "$dir/$include"
    elif [ -f "source/$include" ]; then
        echo "source/$include"
    fi
}

sources=$(find source -name '*.h' -o -name '*.cpp' | sort)

for file in $sources; do
    layer=$(layer_of "$file")
    permitted=" $layer $(allowed "$layer") "
    dir=$(dirname "$file")
    reaches_fence=false

    while IFS=: read -r line include; do
        target=$(resolve "$dir" "$include")
        [ -n "$target" ] || continue

        to=$(layer_of "$target")
        case "$permitted" in
            *" $to "*) ;;
            *) fail "$file:$line: includes $include ($layer may not include $to)" ;;
        esac

        if [ "$include" = "$guard" ] || is_fenced "$target"; then
            reaches_fence=true
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')

    if is_fenced "$file" && [ "$file" != "source/$guard" ] && ! $reaches_fence; then
        fail "$file: lies in a fenced folder but includes neither $guard nor another fenced header"
    fi
done

# Reaches into JUCE's internals, wherever they appear outside the fence.
internals='#[[:space:]]*include[[:space:]]*<juce_[a-z_]+/(native|utility)/|juce::(RenderingHelpers|LinuxEventLoopInternal|XWindowSystem|WindowsHooks)\b|JUCE_[A-Z_]+_INCLUDE_(XHEADERS|WIN32_HEADERS)'

while IFS= read -r hit; do
    file=${hit%%:*}
    is_fenced "$file" || fail "$hit: reaches into JUCE's internals outside source/*/juce7 and source/rows/render"
done < <(grep -rnE "$internals" source tests bench --include='*.h' --include='*.cpp')

while IFS= read -r hit; do
    [ "${hit%%:*}" = "$declaration" ] || fail "$hit: declares dispatchNextMessageOnSystemQueue again; include ${declaration#source/}"
done < <(grep -rnE 'bool[[:space:]]+dispatchNextMessageOnSystemQueue[[:space:]]*\(' source tests bench --include='*.h' --include='*.cpp')

if [ "$failures" -gt 0 ]; then
    echo "check-dependencies: $failures problem(s); the layers and the fence are described at the top of $0" >&2
    exit 1
fi

echo "check-dependencies: includes point one way; JUCE internals stay fenced"
