#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root, starts the game there
# headless, then removes it again and lists every file the round trip left.
#   tools/check-package.sh DEB ROOT [SCREENSHOT]
# ROOT is made with debootstrap when it does not exist (needs root and Debian's
# mirror); it is changed by the check, so use a copy to repeat it.
set -euo pipefail
deb="$(realpath "$1")"
root="$2"
shot="${3:-menu.png}"

if [[ ! -d "$root" ]]; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
  debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# Everything but the kernel's trees, scratch space and apt's own caches, lists and logs.
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /run \
    -o -path /var/cache -o -path /var/lib/apt -o -path /var/lib/dpkg -o -path /var/log \) -prune \
    -o -print | sort
}

packages() { in_root dpkg-query -W -f '${Package}\n' | sort; }
# The package owning a path or, for a file a maintainer script made, its folder.
owner() { in_root dpkg -S "$1" 2>/dev/null || in_root dpkg -S "$(dirname "$1")" 2>/dev/null; }

work="$(mktemp -d)"
snapshot >"$work/files-before"
packages >"$work/packages-before"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./$(basename "$deb")"
in_root dpkg -L cloudhop >"$work/cloudhop-files"
echo "== installed: $(in_root dpkg-query -W -f '${Package} ${Version}, ${Installed-Size} KiB' cloudhop)," \
  "package file $(stat -c %s "$deb") bytes"

echo "== cloudhop in the fresh root"
in_root cloudhop --headless --frames 300 --screenshot /tmp/menu.png
cp "$root/tmp/menu.png" "$shot"
echo "screenshot: $shot"

echo "== removing it again"
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -q cloudhop && apt-get autoremove --purge -y -q'
snapshot >"$work/files-after"
packages >"$work/packages-after"

left=0
while read -r file; do
  [[ -e "$root$file" && ! -d "$root$file" ]] && { echo "left behind by cloudhop: $file"; left=1; }
done <"$work/cloudhop-files"
echo "== packages still installed that the fresh root lacked (apt keeps what its own packages recommend)"
comm -13 "$work/packages-before" "$work/packages-after"
echo "== files added that no package owns, outside the player's home (/root)"
comm -13 "$work/files-before" "$work/files-after" | grep -v '^/root' | while read -r file; do
  [[ -d "$root$file" ]] || owner "$file" >/dev/null || echo "$file"
done
echo "== the player's own files (home folders are never removed by packages)"
comm -13 "$work/files-before" "$work/files-after" | grep '^/root' | grep -v mesa_shader_cache/ || true
echo "== files gone after the round trip"
comm -23 "$work/files-before" "$work/files-after"
rm -rf "$work"
[[ $left -eq 0 ]] && echo "no file of the package is left"
exit "$left"
