# A throwaway PostgreSQL cluster on a loopback port, for the procedure tests.
# Sets QV_TEST_POSTGRES to its connection URL; qv_postgres_stop removes it.

qv_postgres_start() {
    local bindir
    bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    if [ -z "$bindir" ]; then
        echo "PostgreSQL not installed: procedure tests run on SQLite only"
        return 0
    fi
    QV_PG_DIR=$(mktemp -d /tmp/quorvane-pg.XXXXXX)
    local port=$((20000 + RANDOM % 20000))
    local as=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres "$QV_PG_DIR"
        as=(runuser -u postgres --)
    fi
    "${as[@]}" "$bindir/initdb" -D "$QV_PG_DIR/data" -U postgres -A trust >"$QV_PG_DIR/initdb.log" 2>&1
    "${as[@]}" "$bindir/pg_ctl" -D "$QV_PG_DIR/data" -l "$QV_PG_DIR/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $QV_PG_DIR -c fsync=off" start >/dev/null
    "${as[@]}" "$bindir/createdb" -h 127.0.0.1 -p "$port" -U postgres quorvane_test
    QV_PG_BIN="$bindir"
    export QV_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/quorvane_test"
    echo "PostgreSQL test cluster on port $port"
}

qv_postgres_stop() {
    [ -n "${QV_PG_DIR:-}" ] || return 0
    local as=()
    [ "$(id -u)" -eq 0 ] && as=(runuser -u postgres --)
    "${as[@]}" "$QV_PG_BIN/pg_ctl" -D "$QV_PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$QV_PG_DIR"
}
