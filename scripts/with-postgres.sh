#!/usr/bin/env bash
# Runs COMMAND beside a throwaway PostgreSQL 15 cluster of its own, for the tests and benchmarks of
# server archives:
#   MORVALEN_TEST_POSTGRES      the maintenance database over the Unix socket (trust), as a superuser
#   MORVALEN_TEST_POSTGRES_TCP  the same over TCP on 127.0.0.1 (scram-sha-256), its password in the
#                               file that PGPASSFILE names
# The cluster is stopped and its folders removed when the command ends, fails or is interrupted.
# Exits with the command's status.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGUMENT...]" >&2
    exit 2
fi

bin=/usr/lib/postgresql/15/bin
role=morvalen_test
if [ ! -x "$bin/initdb" ]; then
    echo "$0: $bin/initdb is missing (install postgresql-15)" >&2
    exit 1
fi

# The server refuses to run as root; then it runs as nobody, in folders given to nobody.
server_user=""
[ "$(id -u)" -eq 0 ] && server_user=nobody
as_server() {
    if [ -n "$server_user" ]; then
        runuser -u "$server_user" -- "$@"
    else
        "$@"
    fi
}

top=""
data=""
child=""
cleanup() {
    if [ -n "$data" ] && [ -f "$data/postmaster.pid" ]; then
        as_server "$bin/pg_ctl" -D "$data" -m immediate -s stop >/dev/null 2>&1 || true
    fi
    [ -n "$top" ] && rm -rf "$top"
}
trap cleanup EXIT
# On a signal the command is ended first (it ignores SIGINT as a background job), then the cluster.
stop_on() {
    if [ -n "$child" ] && kill -TERM "$child" 2>/dev/null; then
        wait "$child" || true
    fi
    exit "$1"
}
trap 'stop_on 130' INT
trap 'stop_on 143' TERM
trap 'stop_on 129' HUP

top=$(mktemp -d "${TMPDIR:-/tmp}/morvalen-postgres.XXXXXX")
data="$top/data"
socket="$top/socket"
mkdir -m 0700 "$data" "$socket"
if [ -n "$server_user" ]; then
    chmod 0711 "$top"
    chown "$server_user" "$data" "$socket"
    if ! as_server test -w "$data"; then
        echo "$0: user $server_user cannot reach $top; set TMPDIR to a folder every user can enter" >&2
        exit 1
    fi
fi

password=$(head -c 24 /dev/urandom | base64)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# initdb takes the role's password from a file; the server user's own folder holds it briefly.
printf '%s\n' "$password" >"$socket/password"
[ -n "$server_user" ] && chown "$server_user" "$socket/password"
chmod 0600 "$socket/password"
as_server "$bin/initdb" -D "$data" -U "$role" --pwfile="$socket/password" -E UTF8 --locale=C.UTF-8 \
    --auth-local=trust --auth-host=scram-sha-256 --no-sync >/dev/null
rm "$socket/password"

cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
port = $port
unix_socket_directories = '$socket'
# A throwaway cluster: nothing needs to survive a crash.
fsync = off
synchronous_commit = off
full_page_writes = off
EOF

if ! as_server "$bin/pg_ctl" -D "$data" -l "$data/server.log" -w -s start; then
    cat "$data/server.log" >&2
    exit 1
fi

printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$role" "$password" >"$top/pgpass"
chmod 0600 "$top/pgpass"
export PGPASSFILE="$top/pgpass"
export MORVALEN_TEST_POSTGRES="postgresql:///postgres?host=$socket&port=$port&user=$role"
export MORVALEN_TEST_POSTGRES_TCP="postgresql://$role@127.0.0.1:$port/postgres"

# In the background, with the caller's standard input, so that a signal to this script reaches it.
"$@" <&0 &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
