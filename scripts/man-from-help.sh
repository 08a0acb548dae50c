#!/bin/sh
# Writes a man page (roff, man macros) from a command's help text, without
# running the command (the build makes ocifmap's page from ocifmap/help.txt,
# the text the command prints for --help, so that a cross build makes it too).
#   man-from-help.sh HELP PAGE NAME VERSION DATE "WHAT IT DOES" [TOKEN=TEXT...]
# Each TOKEN of the help text (a run-time value of the command, "{library}")
# is replaced by its TEXT first, from the left; a TEXT is never searched for
# tokens (a directory named "{library}" stays as it is).  The help text is read as ocifmap's is written:
#   usage: NAME ...              the synopsis (the first line)
#   text at column 0             paragraphs, a blank line between two (before the first heading:
#                                the description)
#   heading:                     a section; "heading (text):" gives the section its first paragraph
#   see also: a(1), b(5)         the section SEE ALSO, its references
#     TERM  description          an item of the section above: the term two spaces in, the
#           continued            description after two spaces or more, continued on the lines
#                                indented further
#     text                       two spaces in without a description: a paragraph of the section
#                                (a note below its items), continued on the lines of the same form
# An item's term stays whole on the page (its words joined by unbreakable
# spaces): its first word and every option in bold, its arguments in italics.
# DATE is the page's date (the build gives SOURCE_DATE_EPOCH's, where set).
# Every value reaches the page as given (awk reads them from the environment:
# -v would expand their backslashes), escaped for roff, a quote in a macro's
# argument (.TH's, .B's) too.  HELP is a file whatever its name (awk reads
# it on its standard input: an operand "-" or NAME=VALUE would be standard
# input or an assignment); one that cannot be read, or is empty, is refused
# (exit 2, no page).
set -eu
unset CDPATH
[ $# -ge 6 ] || { echo "usage: $0 HELP PAGE NAME VERSION DATE DESCRIPTION [TOKEN=TEXT...]" >&2; exit 2; }
help=$1 page=$2 name=$3 version=$4 date=$5 what=$6
shift 6
if [ -d "$help" ] || ! [ -r "$help" ]; then
    echo "$0: cannot read the help text '$help'" >&2
    exit 2
fi
nl='
'
tokens=""
for t in "$@"; do
    case $t in
        =* | *"$nl"*) echo "$0: '$t' is no TOKEN=TEXT (an empty TOKEN, or a TEXT of more than one line)" >&2; exit 2 ;;
        *=*) ;;
        *) echo "$0: '$t' is no TOKEN=TEXT" >&2; exit 2 ;;
    esac
    tokens="$tokens$t$nl"
done
tmp="$page.tmp"
# The page half written is removed on a signal too (dash runs no EXIT trap
# then), and the signal raised again.
trap 'rm -f "$tmp"' EXIT
for sig in INT TERM HUP QUIT; do
    trap 'rm -f "$tmp"; trap - '"$sig"' EXIT; kill -'"$sig"' $$' "$sig"
done
status=0
page_name=$name page_version=$version page_date=$date page_what=$what page_tokens=$tokens awk '
# roff escapes: backslashes, minus signs (so that options copy as typed), a
# leading dot or quote
function esc(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    sub(/^[.\047]/, "\\\\\\&&", s)
    return s
}
# a macro argument, escaped as text and its double quotes as roff'"'"'s \(dq
function arg(s) {
    s = esc(s)
    gsub(/"/, "\\(dq", s)
    return s
}
# the term of an item: its first word and every option bold, the rest italic,
# joined by unbreakable spaces
function term(s,   n, w, i, out, tail) {
    n = split(s, w, / +/)
    out = ""
    for (i = 1; i <= n; i++) {
        tail = ""
        if (w[i] ~ /,$/) { tail = ","; w[i] = substr(w[i], 1, length(w[i]) - 1) }
        out = out (i > 1 ? "\\ " : "") ((i == 1 || w[i] ~ /^-/) ? "\\fB" : "\\fI") esc(w[i]) "\\fR" tail
    }
    return out
}
function flush_text() {
    if (text != "") { print ".PP"; print esc(text); text = "" }
}
function flush_item() {
    if (item != "") { print ".TP"; print term(item); print esc(desc); item = ""; desc = "" }
}
function flush() { flush_text(); flush_item() }
function heading(h) { flush(); print ".SH " toupper(h) }
BEGIN {
    name = ENVIRON["page_name"]; version = ENVIRON["page_version"]; date = ENVIRON["page_date"]
    what = ENVIRON["page_what"]
    nt = split(ENVIRON["page_tokens"], tl, "\n")
    for (i = 1; i <= nt; i++) {
        if (tl[i] == "") continue
        k = index(tl[i], "=")
        tok[substr(tl[i], 1, k - 1)] = substr(tl[i], k + 1)
    }
    printf ".TH \"%s\" 1 \"%s\" \"%s\" \"User Commands\"\n", arg(toupper(name)), arg(date), arg(name " " version)
    print ".nh"
    print ".SH NAME"
    print esc(name) " \\- " esc(what)
    section = ""
}
# s with every token replaced by its text: the leftmost token first (of two
# at one place the longer), then on after the text put in
function subst(s,   out, at, t, k, best) {
    out = ""
    for (;;) {
        at = 0
        for (t in tok) {
            k = index(s, t)
            if (k > 0 && (at == 0 || k < at || (k == at && length(t) > length(best)))) { at = k; best = t }
        }
        if (at == 0) return out s
        out = out substr(s, 1, at - 1) tok[best]
        s = substr(s, at + length(best))
    }
}
{ s = subst($0) }
NR == 1 && s ~ /^usage: / {
    print ".SH SYNOPSIS"
    sub(/^usage: /, "", s)
    k = index(s " ", " ")
    print ".B " arg(substr(s, 1, k - 1))
    if (k <= length(s)) print esc(substr(s, k + 1))
    print ".SH DESCRIPTION"
    next
}
s ~ /^[ \t]*$/ { flush(); next }
s ~ /^see also: / {
    heading("see also")
    sub(/^see also: /, "", s)
    n = split(s, refs, /, */)
    for (i = 1; i <= n; i++) {
        if (match(refs[i], /\([0-9a-z]+\)$/))
            print ".BR " arg(substr(refs[i], 1, RSTART - 1)) " " substr(refs[i], RSTART) (i < n ? "," : "")
        else
            print esc(refs[i]) (i < n ? "," : "")
    }
    next
}
s ~ /^[a-z][a-z ]*( \(.*\))?:$/ {
    h = s; rest = ""
    sub(/:$/, "", h)
    if (match(h, / \(.*\)$/)) { rest = substr(h, RSTART + 2, RLENGTH - 3); h = substr(h, 1, RSTART - 1) }
    heading(h)
    if (rest != "") text = toupper(substr(rest, 1, 1)) substr(rest, 2) "."
    next
}
item != "" && s ~ /^   +[^ ]/ { sub(/^ +/, "", s); desc = desc " " s; next }
s ~ /^  [^ ]/ {
    sub(/^  /, "", s)
    if (match(s, /  +/) == 0) {
        flush_item()
        text = text == "" ? s : text " " s
        next
    }
    flush()
    item = substr(s, 1, RSTART - 1); desc = substr(s, RSTART + RLENGTH)
    next
}
{
    flush_item()
    sub(/^ +/, "", s)
    text = text == "" ? s : text " " s
}
END {
    flush()
    if (NR == 0) exit 3
}' >"$tmp" <"$help" || status=$?
case $status in
    0) ;;
    3) echo "$0: the help text '$help' is empty" >&2; exit 2 ;;
    *) echo "$0: cannot make the page from '$help'" >&2; exit 2 ;;
esac
mv "$tmp" "$page"
trap - EXIT INT TERM HUP
