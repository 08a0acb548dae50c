#!/usr/bin/env bash
# Writes the exports target's tables of generated functions:
#   fuzz/exports.sh NM LIBRARY OUT HEADER... [SOURCE...]
# For every function LIBRARY exports (its dynamic symbol table, as NM prints
# it) that a HEADER (a model's generated header) or a generated SOURCE declares, one
# line "OCIF_FUZZ_<KIND>(name)" in OUT and one in OUT's ".decls" twin, by the
# kind its declaration gives: WALKER (ctx, node, tree), CONTAINER (ctx, node,
# child_count, tree), WHEN (ctx, node); sorted by name.  The sources and the
# headers declare the names a schema row binds to a function outside the
# generated code (bind=extern) too.  Then, sorted by name and after them, one line "OCIF_FUZZ_HIDDEN(name)" for each walker a header declares
# hidden: the thin walker every row gets, which the library itself calls only
# where a hook or a call names it; the target links the library's objects and
# so enters them too (appended, so that the exported ones keep their index).
set -euo pipefail
unset CDPATH
nm=$1 lib=$2 out=$3
shift 3
"$nm" -D --defined-only "$lib" | awk '$2 ~ /^[TW]$/ { print $3 }' >"$out.names"
awk -v names="$out.names" '
    BEGIN { while ((getline s < names) > 0) exported[s] = 1 }
    {
        line = $0
        sub(/^extern "C" /, "", line)
        sub(/^__attribute__\(\(visibility\("default"\)\)\) /, "", line)
        is_hidden = sub(/^__attribute__\(\(visibility\("hidden"\)\)\) /, "", line)
        if (line !~ /^uint32_t [A-Za-z_][A-Za-z0-9_]*\(yfw_map_ctx \*ctx, yfw_map_node \*node[^{]*\);$/) next
        name = line; sub(/^uint32_t /, "", name); sub(/\(.*/, "", name)
        if (name in done) next
        if (is_hidden) {
            if (line ~ /yfw_map_node \*node, yfw_map_datatree \*tree\);$/) { done[name] = 1; hidden[name] = 1 }
            next
        }
        if (!(name in exported)) next
        if (line ~ /, uint32_t child_count, yfw_map_datatree \*tree\);$/) kind = "CONTAINER"
        else if (line ~ /yfw_map_node \*node, yfw_map_datatree \*tree\);$/) kind = "WALKER"
        else if (line ~ /yfw_map_node \*node\);$/) kind = "WHEN"
        else next
        done[name] = 1
        print "OCIF_FUZZ_" kind "(" name ")"
    }
    END { for (name in hidden) print "~" name }' "$@" | LC_ALL=C sort |
    sed 's/^~\(.*\)$/OCIF_FUZZ_HIDDEN(\1)/' >"$out.tmp"
rm -f "$out.names"
sed 's/^OCIF_FUZZ_/OCIF_FUZZ_DECLARE_/' "$out.tmp" >"$out.decls.tmp"
for f in "$out" "$out.decls"; do
    if ! cmp -s "$f.tmp" "$f"; then mv "$f.tmp" "$f"; else rm -f "$f.tmp"; fi
done
