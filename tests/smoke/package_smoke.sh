#!/usr/bin/env bash
# Builds the Debian package from the built tree into a scratch folder, checks
# it with lintian (no error, warning or informational tag), checks its
# control fields and file list, extracts it into a scratch root (the
# system's packages are never touched) and validates the desktop entry, the
# AppStream metainfo and the man pages as installed, and what the print
# module exports. 77: a tool is missing, skipped.
#
#   package_smoke.sh CPACK BUILD-FOLDER VERSION   (VERSION: the program's)
set -euo pipefail

cpack=$1
build=$2
version=$3
for tool in dpkg-deb dpkg-shlibdeps dpkg-architecture dpkg-parsechangelog file strip strings nm lintian \
    desktop-file-validate appstreamcli man; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed" >&2
        exit 77
    fi
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "CPack did not build the package"
fi
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
debs=("$scratch/out/fernmoss_${version}-"*"_${arch}.deb")
deb=${debs[0]}
[ -f "$deb" ] || fail "no fernmoss_${version}-<revision>_${arch}.deb; CPack made: $(ls "$scratch/out")"

# Every tag lintian shows, informational ones too, is something to mend; the
# package overrides none.
if ! report=$(lintian --display-info --fail-on error,warning,info "$deb" 2>"$scratch/lintian.log") || [ -n "$report" ]; then
    fail "lintian reports:$(printf '\n%s' "$report" "$(cat "$scratch/lintian.log")")"
fi

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
expect_field() { # name expected-value
    [ "$(field "$1")" = "$2" ] || fail "$1 is \"$(field "$1")\", not \"$2\""
}
expect_field Package fernmoss
[[ $(field Version) =~ ^${version//./\\.}-[0-9]+$ ]] || fail "Version is \"$(field Version)\", not $version-<revision>"
expect_field Architecture "$arch"
expect_field Section editors
expect_field Homepage http://www.quernfield.example/
[[ $(field Maintainer) == "Quernfield Software <"*@*">" ]] || fail "Maintainer is \"$(field Maintainer)\""
[ -n "$(field Description)" ] || fail "the package has no description"
# dpkg-shlibdeps found the libraries the programs link.
depends=$(field Depends)
for library in libc6 libqt6core6 libqt6widgets6 libqt6printsupport6 libcups2; do
    [[ ", $depends," == *", $library "* ]] || fail "Depends lacks $library: $depends"
done
# Nothing runs as the package is installed or removed: the print module is
# the program's own, no library for ldconfig to know.
control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||; /^$/d' | sort | tr '\n' ' ')
[ "$control" = "control md5sums " ] || fail "the package's control part holds: $control"

# The file list: everything under /usr, owned by root, writable by root alone.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$6 !~ /^\.\/(usr\/)?$/ && $6 !~ /^\.\/usr\// { print }' "$scratch/contents" >"$scratch/outside"
[ ! -s "$scratch/outside" ] || fail "files outside /usr: $(cat "$scratch/outside")"
awk '$2 != "root/root" || substr($1, 6, 1) == "w" || substr($1, 9, 1) == "w" { print }' \
    "$scratch/contents" >"$scratch/loose"
[ ! -s "$scratch/loose" ] || fail "entries not root's alone: $(cat "$scratch/loose")"
expected=(
    "-rwxr-xr-x ./usr/bin/fernmoss"
    "-rwxr-xr-x ./usr/bin/ctlsetup"
    "-rw-r--r-- ./usr/lib/$multiarch/fernmoss/fernmoss_print.so"
    "-rw-r--r-- ./usr/share/applications/fernmoss.desktop"
    "-rw-r--r-- ./usr/share/metainfo/example.quernfield.fernmoss.metainfo.xml"
    "-rw-r--r-- ./usr/share/man/man1/fernmoss.1.gz"
    "-rw-r--r-- ./usr/share/man/man1/ctlsetup.1.gz"
    "-rw-r--r-- ./usr/share/doc/fernmoss/copyright"
    "-rw-r--r-- ./usr/share/doc/fernmoss/changelog.Debian.gz"
)
for size in 16 24 32 48 64 128 256; do
    expected+=("-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/fernmoss.png")
done
for entry in "${expected[@]}"; do
    awk -v mode="${entry%% *}" -v path="${entry#* }" '$1 == mode && $6 == path { found = 1 } END { exit !found }' \
        "$scratch/contents" || fail "the package lacks $entry; it holds:$(printf '\n%s' "$(cat "$scratch/contents")")"
done

# The installed files, in a root of their own.
root=$scratch/root
dpkg-deb -x "$deb" "$root"
# The program loads its print module from where it was installed (the path
# is a UTF-16 string in the program).
module=$(strings -e l "$root/usr/bin/fernmoss" | grep -m1 'fernmoss_print\.so$' || true)
[ -f "$root/usr/bin/$module" ] || fail "the program looks for its print module at /usr/bin/$module, which the package lacks"
# The module exports its entry point and the type information of the error
# it throws to the program, nothing else (but the linker's marks of where
# its data ends, which every object has).
exports=$(nm -D --defined-only "$root/usr/bin/$module" | awk '$3 !~ /^(__bss_start|_edata|_end)$/ { print $3 }' \
    | sort | tr '\n' ' ')
[ "$exports" = "_ZTI13PlatformError _ZTS13PlatformError fernmoss_make_print_system " ] \
    || fail "the print module exports: $exports"
# The changelog's top entry is the package's version.
zcat "$root/usr/share/doc/fernmoss/changelog.Debian.gz" >"$scratch/changelog"
logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$logged" = "$(field Version)" ] || fail "the changelog's top entry is $logged, the package $(field Version)"
report=$(desktop-file-validate "$root/usr/share/applications/fernmoss.desktop" 2>&1) \
    || fail "the desktop entry is not valid: $report"
[ -z "$report" ] || fail "desktop-file-validate reports: $report"
# validate-tree also finds the desktop entry the metainfo names as launchable.
report=$(appstreamcli validate-tree --no-net "$root" 2>&1) || fail "the metainfo is not valid: $report"
for page in fernmoss ctlsetup; do
    shown=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$root/usr/share/man/man1/$page.1.gz" 2>"$scratch/man.log") \
        || fail "man could not show $page.1: $(cat "$scratch/man.log")"
    [ ! -s "$scratch/man.log" ] || fail "man warns about $page.1: $(cat "$scratch/man.log")"
    grep -q "^NAME" <<<"$shown" && grep -q "$page - " <<<"$shown" || fail "$page.1 shows no NAME line: $shown"
done

echo "PASS: $(basename "$deb") is lintian-clean and holds both programs, desktop entry, icons, metainfo, man pages and changelog"
