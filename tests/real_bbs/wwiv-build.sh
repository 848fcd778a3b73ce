#!/bin/sh
# Builds WWIV from a source snapshot into a cache directory, once:
#   sh wwiv-build.sh SOURCES CACHE
# SOURCES holds wwiv-*.tar.gz and my_basic-*.tar.gz (the commit WWIV pins for deps/my_basic).
# CACHE/bin gets bbs, wwivd and wwivconfig, CACHE/install the data files an instance starts
# from; CACHE/done marks a finished build, so a second call returns at once.
# Built with Debian's libraries in place of vcpkg's: libcereal-dev leaves out the rapidjson that
# cereal bundles (its include is pointed at rapidjson-dev's), and cpp-httplib is a compiled
# library there (linked by name). Tests and cryptlib (SSH) are switched off.
set -eu
sources=$1
cache=$2
[ -f "$cache/done" ] && exit 0
rm -rf "$cache"
mkdir -p "$cache"
work=$cache/work
mkdir -p "$work"
tar xzf "$(ls "$sources"/wwiv-*.tar.gz | head -n 1)" -C "$work"
src=$work/wwiv
rm -rf "$src/deps/my_basic"
tar xzf "$(ls "$sources"/my_basic-*.tar.gz | head -n 1)" -C "$src/deps"
mkdir -p "$work/shim/cereal/external"
ln -s /usr/include/rapidjson "$work/shim/cereal/external/rapidjson"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE= -DWWIV_BUILD_TESTS=OFF -DWWIV_SSH_CRYPTLIB=OFF \
  -DWWIV_INSTALL=OFF -DWWIV_ZIP_INSTALL_FILES=OFF \
  "-DCMAKE_CXX_FLAGS=-I$work/shim -w" -DCMAKE_CXX_STANDARD_LIBRARIES=-lcpp-httplib >"$cache/build.log" 2>&1
cmake --build "$work/build" --target bbs wwivd wwivconfig -j "${BBS_BUILD_JOBS:-$(nproc)}" >>"$cache/build.log" 2>&1
mkdir -p "$cache/bin"
for p in bbs wwivd wwivconfig; do
  cp "$(find "$work/build" -type f -name "$p" -perm -u+x | head -n 1)" "$cache/bin/$p"
done
cp -r "$src/install" "$cache/install"
rm -rf "$work"
touch "$cache/done"
