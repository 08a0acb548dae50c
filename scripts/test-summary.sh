#!/usr/bin/env bash
# Run by make test after ctest: where no directory holds the published
# models, one line saying how many tests skipped for them and why (counted in
# CTest's JUnit report BUILD/ctest.xml), and a warning naming each test that
# skipped for them without the label models, or that carries the label and
# ran (tests/labels.txt gives the labels).
# Usage: scripts/test-summary.sh [BUILD]     (default build)
set -euo pipefail
unset CDPATH
build=${1:-build}
models=$build/ocifmap/ocifmap-models
xml=$build/ctest.xml
[ -x "$models" ] && [ -f "$xml" ] || exit 0
why=$("$models" 2>&1 >/dev/null) && exit 0

# "<status> <name>" of every test case of the report, status "models" for a
# case that skipped for the models.
cases=$(awk '
    function unxml(s) {
        gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s); gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s)
        gsub(/&amp;/, "\\&", s)
        return s
    }
    function flush() { if (name != "") print (skip && why ? "models" : status), name; name = "" }
    /<testcase / {
        flush()
        name = $0; sub(/.*<testcase name="/, "", name); sub(/".*/, "", name); name = unxml(name)
        status = $0; sub(/.* status="/, "", status); sub(/".*/, "", status)
        skip = status == "notrun"; why = 0
    }
    /published models not found/ { why = 1 }
    END { flush() }' "$xml")
skipped=$(sed -n 's/^models //p' <<<"$cases")
ran=$(sed -n 's/^run //p' <<<"$cases")
echo "$(grep -c . <<<"$skipped" || true) tests that need the published models skipped: $why"

labelled=$(ctest --test-dir "$build" -N -L '^models$' | sed -n 's/^ *Test *#[0-9]*: //p')
unlabelled=$(grep -vxF -f <(printf '%s\n' "$labelled") <<<"$skipped" || true)
[ -z "$unlabelled" ] ||
    echo "warning: tests that skipped for the published models without the label models (tests/labels.txt): $(tr '\n' ';' <<<"$unlabelled")"
stale=$(grep -xF -f <(printf '%s\n' "$labelled") <<<"$ran" || true)
[ -z "$stale" ] ||
    echo "warning: tests with the label models that ran without the published models (tests/labels.txt): $(tr '\n' ';' <<<"$stale")"
exit 0
