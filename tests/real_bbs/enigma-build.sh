#!/bin/sh
# Installs ENiGMA½ from a source snapshot into a cache directory, once:
#   sh enigma-build.sh SOURCES CACHE
# SOURCES holds enigma-bbs-*.tar.gz and node-buffers-*.tar.gz. CACHE/enigma-bbs is the tree with
# its node_modules; CACHE/done marks a finished install, so a second call returns at once.
# The npm registry reachable here lacks two of the locked versions (telnet-socket 0.2.6,
# fatfs-volume-driver 0.0.5): the earlier ones it serves are asked for instead, without the lock
# file. telnet-socket names `buffers` by a GitHub address: an override points it at the
# snapshot's tarball. Native modules build against the installed node's own headers.
set -eu
sources=$1
cache=$2
[ -f "$cache/done" ] && exit 0
rm -rf "$cache"
mkdir -p "$cache"
tar xzf "$(ls "$sources"/enigma-bbs-*.tar.gz | head -n 1)" -C "$cache"
cp "$(ls "$sources"/node-buffers-*.tar.gz | head -n 1)" "$cache/node-buffers.tgz"
tree=$cache/enigma-bbs
rm -f "$tree/package-lock.json"
node -e '
const fs = require("fs");
const file = process.argv[1];
const p = JSON.parse(fs.readFileSync(file, "utf8"));
p.dependencies["telnet-socket"] = "0.2.4";
p.dependencies["fatfs-volume-driver"] = "0.0.4";
p.dependencies["buffers"] = "file:../node-buffers.tgz";
p.overrides = Object.assign(p.overrides || {}, { buffers: "$buffers" });
delete p.devDependencies;
delete p.scripts.prepare;  // husky: the git hooks of ENiGMA developers
fs.writeFileSync(file, JSON.stringify(p, null, 2));
' "$tree/package.json"
nodedir=$(dirname "$(dirname "$(readlink -f "$(command -v node)")")")
(cd "$tree" && npm_config_nodedir=$nodedir npm install --omit=dev --no-audit --no-fund \
  --jobs="${BBS_BUILD_JOBS:-$(nproc)}") >"$cache/build.log" 2>&1
touch "$cache/done"
