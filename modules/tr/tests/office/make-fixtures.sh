#!/bin/sh
# Makes the office suite's documents that the office tests read, once, with the office suite
# installed (Debian: libreoffice-writer-nogui); the tests themselves need no office suite.
#   office-report.rtf       the suite's RTF export of office-report.fodt
#   ours.rtf                our export of the tests' styled text
#   ours-by-office.rtf/.txt the suite's reading of ours.rtf, saved as its RTF and as plain text
# Usage: make-fixtures.sh TEXT_TRANSLATOR_TESTS_BINARY
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tests=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert() { # format, input, output folder
    soffice --headless --norestore "-env:UserInstallation=file://$work/profile" \
        --convert-to "$1" --outdir "$3" "$2" >/dev/null
}

convert rtf "$here/office-report.fodt" "$here"

QM_SOURCE_DIR="$here/../../../.." QM_OFFICE_FIXTURES_OUT="$work" \
    "$tests" --gtest_filter='OfficeReadingTest.*' >/dev/null || true
cp "$work/ours.rtf" "$here/ours.rtf"

mkdir "$work/office"
convert rtf "$here/ours.rtf" "$work/office"
convert 'txt:Text (encoded):UTF8,LF,,,' "$here/ours.rtf" "$work/office"
cp "$work/office/ours.rtf" "$here/ours-by-office.rtf"
# Without the byte-order mark the suite puts before its text.
sed '1s/^\xef\xbb\xbf//' "$work/office/ours.txt" >"$here/ours-by-office.txt"
