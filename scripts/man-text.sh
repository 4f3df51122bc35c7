# Sourced by the scripts that read Debian's Japanese man pages (manpages-ja).

# Man page source to running text: comments and macro names go, font and
# character escapes are reduced to their letters, and the control bytes that
# some macros carry are dropped.
man_source_to_text() {
    sed -e '/^[.'"'"']\\"/d' -e 's/^[.'"'"'][A-Za-z]\{1,3\}[[:space:]]*//' \
        -e 's/\\f[BIRP]//g; s/\\f(..//g; s/\\(..//g; s/\\-/-/g; s/\\[&e]//g' |
        tr -d '\000-\010\013\014\016-\037\177' | grep -v '^[[:space:]]*$' || true
}

# The running text of every page under the given folders, one after another.
man_text() {
    find "$@" -name '*.gz' -type f | sort | xargs zcat -f | man_source_to_text
}
