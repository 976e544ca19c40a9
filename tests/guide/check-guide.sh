#!/usr/bin/env bash
# The developer guide's commands fail loudly and do what they say when copied:
# every ctest call in the guide and the test scripts fails when it finds no
# tests, every benchmark filter in the guide (as a shell reads it) picks some
# benchmark, and what the guide runs, the dependency script installs.
# Usage: check-guide.sh <source root> [<tavo_bench>]
set -uo pipefail

root=$1
bench=${2:-}
guide="$root/docs/DEVELOPING.md"
status=0
fail() { echo "check-guide: $*" >&2; status=1; }

while IFS= read -r hit; do
    [[ "$hit" == *--no-tests=error* ]] || fail "ctest without --no-tests=error: $hit"
done < <(grep -HnE '(^|[^[:alnum:]_-])ctest +-' "$guide" "$root/scripts/test.sh" "$root/scripts/build-windows.sh")

# Each filter word as a shell would hand it over: quotes removed, nothing else.
filters=$(grep -oE -- "--benchmark_filter=('[^']*'|[^[:space:]\`]+)" "$guide" | sed -E "s/^--benchmark_filter=//; s/^'(.*)'$/\1/")
[ -n "$filters" ] || fail "no benchmark filters found in the guide"

if [ -n "$bench" ]; then
    while IFS= read -r filter; do
        [ -n "$("$bench" --benchmark_list_tests --benchmark_filter="$filter" 2>/dev/null)" ] \
            || fail "benchmark filter matches nothing: $filter"
    done <<< "$filters"
fi

if grep -q 'valgrind ' "$guide" && ! grep -qw valgrind "$root/scripts/install-deps.sh"; then
    fail "the guide runs valgrind, which scripts/install-deps.sh does not install"
fi

exit $status
