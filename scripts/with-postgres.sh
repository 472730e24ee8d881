#!/usr/bin/env bash
# Runs a command beside a private PostgreSQL server: made by initdb in a
# temporary folder, listening on a unix socket there and on no network port,
# owned by an unprivileged user (PostgreSQL refuses to run as root: as root,
# the user orvalith-pg is made when missing), and stopped and removed after
# the command, whatever it did. The command finds the server's URL in
# ORVALITH_TEST_POSTGRES (a superuser's connection to the database
# "postgres"); the script exits with the command's status.
#
#   scripts/with-postgres.sh COMMAND [ARGS...]
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
if [ ! -x "$bin/initdb" ]; then
  echo "with-postgres: no $bin/initdb (scripts/setup.sh installs postgresql)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/orvalith-pg.XXXXXX")
as=()
if [ "$(id -u)" -eq 0 ]; then
  user=orvalith-pg
  id -u "$user" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  chown "$user" "$work"
  as=(runuser -u "$user" --)
else
  user=$(id -un)
fi

stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop EXIT

"${as[@]}" "$bin/initdb" -D "$work/data" -U "$user" --auth=trust --encoding=UTF8 --no-sync >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log" >&2; exit 2; }
"${as[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories='$work' -c max_connections=200" start >/dev/null ||
  { cat "$work/server.log" >&2; exit 2; }

export ORVALITH_TEST_POSTGRES="postgresql://${user}@/postgres?host=${work}"
status=0
"$@" || status=$?
exit "$status"
