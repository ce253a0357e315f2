#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from this build, installed into a throwaway
# root (by dpkg --root as root, unpacked by dpkg -x otherwise), its files where the desktop and
# systemd look for them, the service's unit not enabled, every library and QML module the
# executables need named among its dependencies, and the installed aurelo answering --help.
# Usage: package.sh BUILD_DIR SOURCE_DIR APP_ID QMLIMPORTSCANNER QML_IMPORT_PATH
set -uo pipefail
build="$1" source="$2" app_id="$3" scanner="$4" qml_path="$5"

fail() { echo "FAIL: $*" >&2; exit 1; }
failed=0
check() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package: ${debs[*]}"
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = aurelo ] || check "the package is called '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
    check "built for '$(field Architecture)'"
[ -n "$(field Maintainer)" ] && [ -n "$(field Version)" ] || check "no maintainer or version"
# Package names only: versions and alternatives aside.
depends="$(field Depends | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/[[:space:]]//g' | sort -u)"
[ -n "$depends" ] || fail "the package depends on nothing"

# Nothing runs at install: above all nothing that enables or starts the service.
dpkg-deb -e "$deb" "$scratch/control"
for script in preinst postinst; do
    [ ! -e "$scratch/control/$script" ] || check "the package runs a $script at install"
done

root="$scratch/root"
mkdir -p "$root"
if [ "$(id -u)" -eq 0 ]; then
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
    : >"$root/var/lib/dpkg/status"
    # The throwaway root holds none of its dependencies: those are checked against this machine
    # below.
    dpkg --root="$root" --force-depends --force-bad-path -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
        fail "dpkg --root could not install it: $(cat "$scratch/dpkg.log")"
    dpkg --root="$root" -s aurelo 2>/dev/null | grep -qx 'Status: install ok installed' ||
        check "dpkg does not count it installed: $(dpkg --root="$root" -s aurelo 2>&1)"
else
    dpkg -x "$deb" "$root" || fail "dpkg -x could not unpack it"
fi

# Where the desktop, the software centre, the icon theme and systemd look.
for path in usr/bin/aurelo usr/bin/aurelo-service; do
    [ -x "$root/$path" ] || check "no executable /$path"
done
desktop="$root/usr/share/applications/$app_id.desktop"
[ -f "$desktop" ] || check "no desktop entry /usr/share/applications/$app_id.desktop"
[ -f "$root/usr/share/metainfo/$app_id.metainfo.xml" ] ||
    check "no AppStream entry /usr/share/metainfo/$app_id.metainfo.xml"
for size in 32 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" ] ||
        check "no ${size} px icon in the hicolor theme"
done
if [ -f "$desktop" ]; then
    exec_line="$(sed -n 's/^Exec=//p' "$desktop")"
    [ -x "$root/usr/bin/${exec_line%% *}" ] || check "the desktop entry starts '$exec_line', not installed"
    [ "$(sed -n 's/^Icon=//p' "$desktop")" = "$app_id" ] || check "the desktop entry names another icon"
fi
unit="$root/usr/lib/systemd/system/aurelo-service.service"
if [ -f "$unit" ]; then
    grep -q '^ExecStart=/usr/bin/aurelo-service ' "$unit" ||
        check "the unit starts $(grep '^ExecStart=' "$unit"), not the installed service"
else
    check "no unit /usr/lib/systemd/system/aurelo-service.service among: $(dpkg-deb -c "$deb" | grep -i systemd)"
fi
# Debian's packages keep to /usr, /etc and /var; an enabled unit is a link in a .wants folder.
outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/((bin|lib|share)/.*)?)?$')"
[ -z "$outside" ] || check "files outside /usr/bin, /usr/lib and /usr/share: $outside"
wants="$(find "$root" -name '*.wants' 2>/dev/null)"
[ -z "$wants" ] || check "the service is enabled: $wants"

# Each library an executable links directly comes from a package it depends on.
owner() {
    local path="$1" found
    for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr$path"; do
        found="$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1)" && [ -n "$found" ] &&
            { echo "$found"; return 0; }
    done
    return 1
}
for executable in aurelo aurelo-service; do
    [ -x "$root/usr/bin/$executable" ] || continue
    libraries="$(ldd "$root/usr/bin/$executable")"
    if grep -q 'not found' <<<"$libraries"; then
        check "$executable misses libraries: $(grep 'not found' <<<"$libraries")"
    fi
    for needed in $(objdump -p "$root/usr/bin/$executable" | awk '$1 == "NEEDED" {print $2}'); do
        path="$(awk -v name="$needed" '$1 == name && $2 == "=>" {print $3}' <<<"$libraries")"
        [ -n "$path" ] || continue
        package="$(owner "$path")" || { check "no package holds $path"; continue; }
        grep -qx "$package" <<<"$depends" ||
            check "$executable links $needed from $package, which the package does not depend on"
    done
done

# Each QML module the screens import, loaded at run time, comes from a package it depends on.
modules="$("$scanner" -rootPath "$source/src/ui" -importPath "$qml_path" |
    python3 -c 'import json, sys; print("\n".join(m["path"] for m in json.load(sys.stdin) if m.get("path")))')" ||
    fail "qmlimportscanner failed"
[ -n "$modules" ] || fail "qmlimportscanner found no QML modules"
while read -r module; do
    package="$(owner "$module/qmldir")" || { check "no package holds $module"; continue; }
    grep -qx "$package" <<<"$depends" ||
        check "the screens import $module from $package, which the package does not depend on"
done <<<"$modules"

# The installed program answers from where it was installed, with no display at all.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$root/usr/bin/aurelo" --help \
    >"$scratch/help.out" 2>"$scratch/help.err" || status=$?
[ "$status" -eq 0 ] && grep -q "Usage: $root/usr/bin/aurelo \[options\]" "$scratch/help.out" &&
    grep -q -- '--api-base' "$scratch/help.out" ||
    check "installed aurelo --help: status $status, $(cat "$scratch/help.out" "$scratch/help.err")"
status=0
timeout 30 "$root/usr/bin/aurelo-service" --help >"$scratch/service.out" 2>&1 || status=$?
[ "$status" -eq 0 ] && grep -q -- '--listen' "$scratch/service.out" ||
    check "installed aurelo-service --help: status $status, $(cat "$scratch/service.out")"

[ "$failed" -eq 0 ] || fail "$failed checks of the package failed"
echo "package $(basename "$deb"): $(dpkg-deb -c "$deb" | grep -vc '/$') files, all in place"
