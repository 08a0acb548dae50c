#!/bin/sh
# Writes a man page (roff, man macros) on stdout from a command's --help text
# on stdin.
#   man-from-help.sh NAME VERSION "WHAT IT DOES" <help >page.1
# The help is read as ocifmap prints it:
#   usage: NAME ...              the synopsis
#   heading:                     a section (a line at column 0 ending in ':')
#   heading: text                a section with its first paragraph ("exit status: ...")
#     TERM    description        an item of the section above (two spaces in), its
#             continued          description continued on lines indented to its column
#   other text at column 0       paragraphs, a blank line between two
set -eu
[ $# -eq 3 ] || { echo "usage: $0 NAME VERSION DESCRIPTION <help >page" >&2; exit 2; }
awk -v name="$1" -v version="$2" -v what="$3" '
# roff escapes: backslashes, minus signs (so that options copy as typed), a
# leading dot or quote
function esc(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    sub(/^[.\047]/, "\\\\\\&&", s)
    return s
}
function upper(s) { return toupper(s) }
# the first word of an item bold, the rest (its arguments) italic
function term(s,   i) {
    i = index(s, " ")
    if (i == 0) return "\\fB" esc(s) "\\fR"
    return "\\fB" esc(substr(s, 1, i - 1)) "\\fR \\fI" esc(substr(s, i + 1)) "\\fR"
}
function flush_text() {
    if (text != "") { print ".PP"; print esc(text); text = "" }
}
function flush_item() {
    if (item != "") { print ".TP"; print term(item); print esc(desc); item = ""; desc = "" }
}
function flush() { flush_text(); flush_item() }
# the column where the descriptions of the items that follow line i begin:
# the furthest first gap of two or more spaces among them
function section_column(i,   j, col, c, s) {
    col = 0
    for (j = i + 1; j <= n && line[j] !~ /^[^ ]/; j++) {
        s = line[j]
        if (s !~ /^  [^ ]/) continue
        if (match(substr(s, 3), /[^ ]  +[^ ]/)) {
            c = 2 + RSTART + RLENGTH - 1
            if (c > col) col = c
        }
    }
    return col
}
{ line[++n] = $0 }
END {
    printf ".TH %s 1 \"\" \"%s %s\" \"User Commands\"\n", upper(name), name, version
    print ".SH NAME"
    print esc(name) " \\- " esc(what)
    col = 0
    for (i = 1; i <= n; i++) {
        s = line[i]
        if (i == 1 && s ~ /^usage: /) {
            print ".SH SYNOPSIS"
            sub(/^usage: /, "", s)
            print ".B " esc(substr(s, 1, index(s " ", " ") - 1))
            if (index(s, " ")) print esc(substr(s, index(s, " ") + 1))
            continue
        }
        if (s ~ /^[ \t]*$/) { flush(); continue }
        if (s ~ /^[A-Za-z][A-Za-z ()]*:$/ || s ~ /^[a-z][a-z ]*: /) {
            flush()
            h = s; rest = ""
            if (s !~ /:$/) { h = substr(s, 1, index(s, ": ") - 1); rest = substr(s, index(s, ": ") + 2) }
            else sub(/:$/, "", h)
            print ".SH " esc(upper(h))
            text = rest
            col = section_column(i)
            continue
        }
        if (col > 0 && item != "" && s ~ /^ +[^ ]/ && match(s, /^ +/) && RLENGTH >= col - 1) {
            sub(/^ +/, "", s); desc = desc " " s; continue
        }
        if (col > 0 && s ~ /^  [^ ]/) {
            flush()
            head = substr(s, 1, col - 1); desc = substr(s, col)
            sub(/ +$/, "", head); sub(/^ +/, "", head); gsub(/  +/, " ", head)
            sub(/^ +/, "", desc)
            item = head
            continue
        }
        flush_item()
        sub(/^ +/, "", s)
        text = text == "" ? s : text " " s
    }
    flush()
}'
