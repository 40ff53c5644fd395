#!/usr/bin/env bash
# Installs what is missing, builds, lays out the program folder and starts the program.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
./scripts/configure.sh build
cmake --build build --target morvalen morvalen-cli

program=build/program
mkdir -p "$program/DataBase"
if [ ! -e "$program/DataBase/database.mdb" ]; then
    "$program/morvalen-cli" create "$program/DataBase/database.mdb"
fi
exec "$program/morvalen" "$@"
