#!/bin/sh
# Installs the build into a scratch prefix and starts the installed game with no
# content override: it must find every picture, text and font from its bin/
# folder, keep the player's data in the XDG data folder and write nothing into
# its own install.
#   installed_game_test.sh CMAKE BUILD_DIR WORK_DIR
set -eu
cmake="$1"
build="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/data"
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
find "$work/prefix" | sort >"$work/installed.txt"
unset CLOUDHOP_ASSET_DIR
for scene in SplashPimola MainMenu_Cloudhop; do
  HOME="$work/home" XDG_DATA_HOME="$work/data" "$work/prefix/bin/cloudhop" --headless --scene "$scene" \
    --frames 10 --size 270x480 --screenshot "$work/$scene.png" 2>"$work/$scene.log"
  test -s "$work/$scene.png"
  if grep -E "missing resource|no font file" "$work/$scene.log"; then
    echo "the installed game misses content ($scene)"
    exit 1
  fi
done
test -f "$work/data/Pimola/Cloudhop/prefs.db" || { echo "no preferences in the XDG data folder"; exit 1; }
find "$work/prefix" | sort | diff "$work/installed.txt" - || { echo "the game wrote into its install"; exit 1; }
