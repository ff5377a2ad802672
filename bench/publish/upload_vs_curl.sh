#!/bin/bash
# Upload throughput of our FTP client against curl and lftp against local
# vsftpd servers on tmpfs, in the same run:
#   - one 200 MiB file, active mode then passive mode: MB/s, and our rate as a
#     share of curl's (goal >= 0.9);
#   - the same file over TLS, passive, to a vsftpd that requires TLS (so no
#     row can pass in the clear): MB/s and our share of curl's (goal >= 0.8);
#   - a tree of 2,000 files of 1-20 KB in 20 folders on one connection, active
#     mode: seconds, and our time over curl's and lftp's (goal <= 1.2);
#   - the same tree with the Upload Manager on 4 connections, passive mode (a new
#     project's): our time over curl's on one connection (goal <= 0.5) and over
#     lftp mirror -R --parallel=4 (goal <= 1.0), all three passive;
#   - the same tree over TLS (vsftpd requiring it), passive, one connection: the
#     Upload Manager's time over lftp mirror -R with ftp:ssl-force (goal <= 1.0).
# Our client runs with the 2048-byte blocks it uses by default and once with
# 64 KiB blocks, to show what the block size costs; the Upload Manager (64 KiB
# blocks, offscreen, with its Log and progress) uploads the same files as a
# user does, making the folders as it goes. A row that fails (a client without
# TLS yet, say) prints "failed" and the others still run.
#   bench/publish/upload_vs_curl.sh BUILD_DIR [RUNS]    (as root: vsftpd needs it)
# SECTIONS (big, tree, parallel, tls-tree; all by default) picks the tables.
set -euo pipefail

build=${1:?usage: upload_vs_curl.sh BUILD_DIR [RUNS]}
runs=${2:-3}
sections=${SECTIONS:-big tree parallel tls-tree}
wanted() { case " $sections " in *" $1 "*) return 0 ;; esac; return 1; }
src=$(cd "$(dirname "$0")/../.." && pwd)
client=$build/bench/publish/ftp_upload
manager=$build/bench/publish/upload_manager
user=ftptest
password='S3cret!pw'
for program in "$client" "$manager"; do
    [ -x "$program" ] || { echo "build the ftp_upload and upload_manager targets first" >&2; exit 2; }
done
[ "$(id -u)" = 0 ] || { echo "run as root (vsftpd needs a private mount namespace)" >&2; exit 2; }

W=$(mktemp -d /dev/shm/korvel-ftp-bench.XXXXXX)
chmod 755 "$W"
server_pids=()
cleanup() {
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$W"
}
trap cleanup EXIT

# start_server plain|required DIR: vsftpd on a free port, which it sets in $port.
start_server() {
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    sh "$src/tests/publish/servers/run_ftp_server.sh" vsftpd "$port" "$2" "$1" >"$2.log" 2>&1 &
    server_pids+=($!)
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return
        sleep 0.1
    done
    echo "vsftpd ($1) did not start: $(cat "$2.log")" >&2
    exit 1
}
start_server required "$W/tls-server"
tls_port=$port
tls_home=$W/tls-server/home
ca=$W/tls-server/tls/ca.pem
fingerprint=$(cat "$W/tls-server/tls/fingerprint")
start_server plain "$W/server"
home=$W/server/home

. "$src/bench/publish/upload_bench.sh"
{
    for file in "$W"/tree/*/*; do
        rel=${file#"$W/tree/"}
        echo "upload-file = \"$file\""
        echo "url = \"ftp://127.0.0.1:$port/curl/$rel\""
    done
} >"$W/curl-tree.cfg"

clear_remote() { rm -rf "${home:?}"/* "${tls_home:?}"/*; }
drain_time_wait() {
    for _ in $(seq 240); do
        [ "$(ss -Htan state time-wait | wc -l)" -lt 500 ] && return
        sleep 0.5
    done
}
best_of() {
    local best= t
    for _ in $(seq "$runs"); do
        clear_remote
        [ "$kind" = tree ] && drain_time_wait
        t=$(seconds "$@")
        if [ -z "$best" ] || [ "$(calc "$t < $best")" != 0.000000 ]; then best=$t; fi
    done
    echo "$best"
}
check_big() { cmp -s "$W/big.bin" "$home/big.bin" || { echo "stored file differs" >&2; exit 1; }; }

# try_best_of STORED COMMAND...: the best time of the runs that each stored
# the big file as STORED, or "failed" (the reason on stderr) if one did not.
try_best_of() {
    local stored=$1 best='' t start end
    shift
    for _ in $(seq "$runs"); do
        clear_remote
        start=$(date +%s.%N)
        if ! "$@" >/dev/null 2>"$W/row.err"; then
            echo "  $1 failed: $(tail -c 300 "$W/row.err")" >&2
            echo failed
            return
        fi
        end=$(date +%s.%N)
        if ! cmp -s "$W/big.bin" "$stored"; then
            echo "  $1: stored file differs" >&2
            echo failed
            return
        fi
        t=$(calc "$end - $start")
        if [ -z "$best" ] || [ "$(calc "$t < $best")" != 0.000000 ]; then best=$t; fi
    done
    echo "$best"
}
# big_row LABEL SECONDS|failed [CURL_SECONDS|failed]: one line of a big-file table.
big_row() {
    if [ "$2" = failed ]; then
        printf "%-36s failed\n" "$1"
    elif [ -z "${3:-}" ] || [ "$3" = failed ]; then
        printf "%-36s %7.3f s %8s MB/s\n" "$1" "$2" "$(rate "$2")"
    else
        printf "%-36s %7.3f s %8s MB/s   %.2fx curl\n" "$1" "$2" "$(rate "$2")" "$(calc "$3 / $2")"
    fi
}

curl_big() { curl -sS -u "$user:$password" --ftp-port 127.0.0.1 -T "$W/big.bin" "ftp://127.0.0.1:$port/big.bin"; }
lftp_big() { lftp -u "$user,$password" -e "set ftp:passive-mode off; set cmd:fail-exit yes; put $W/big.bin -o big.bin; quit" "ftp://127.0.0.1:$port"; }
ours_big() { "$client" "$port" "$user" "$password" --file "$W/big.bin" "$@"; }
manager_big() { "$manager" "$port" "$user" "$password" "$W/bigsite"; }
curl_tree() { curl -sS -u "$user:$password" --ftp-port 127.0.0.1 --ftp-create-dirs -K "$W/curl-tree.cfg"; }
lftp_tree() { lftp -u "$user,$password" -e "set ftp:passive-mode off; set cmd:fail-exit yes; mirror -R $W/tree lftp; quit" "ftp://127.0.0.1:$port"; }
ours_tree() { "$client" "$port" "$user" "$password" --tree "$W/tree" "$@"; }
manager_tree() { "$manager" "$port" "$user" "$password" "$W/tree" manager; }
curl_passive() { curl -sS -u "$user:$password" -T "$W/big.bin" "ftp://127.0.0.1:$port/big.bin"; }
lftp_passive() { lftp -u "$user,$password" -e "set ftp:passive-mode on; set cmd:fail-exit yes; put $W/big.bin -o big.bin; quit" "ftp://127.0.0.1:$port"; }
curl_tls() { curl -sS -u "$user:$password" --ssl-reqd --cacert "$ca" -T "$W/big.bin" "ftp://127.0.0.1:$tls_port/big.bin" "$@"; }
lftp_tls() { lftp -u "$user,$password" -e "set ftp:passive-mode on; set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:ca-file $ca; set cmd:fail-exit yes; put $W/big.bin -o big.bin; quit" "ftp://127.0.0.1:$tls_port"; }
ours_tls() { SSL_CERT_FILE=$ca "$client" "$tls_port" "$user" "$password" --file "$W/big.bin" --passive --tls --trust "$fingerprint" "$@"; }

curl_tree_passive() { curl -sS -u "$user:$password" --ftp-create-dirs -K "$W/curl-tree.cfg"; }
manager_parallel() { "$manager" "$port" "$user" "$password" "$W/tree" manager --passive --connections 4; }
lftp_parallel() { lftp -u "$user,$password" -e "set ftp:passive-mode on; set cmd:fail-exit yes; mirror -R --parallel=4 $W/tree lftp; quit" "ftp://127.0.0.1:$port"; }
manager_tls_tree() { "$manager" "$tls_port" "$user" "$password" "$W/tree" manager --passive --tls "$fingerprint"; }
lftp_tls_tree() { lftp -u "$user,$password" -e "set ftp:passive-mode on; set ftp:ssl-force true; set ftp:ssl-protect-data true; set ssl:ca-file $ca; set cmd:fail-exit yes; mirror -R $W/tree lftp; quit" "ftp://127.0.0.1:$tls_port"; }
# check_tree HOME FOLDER SUFFIX: every file of the tree stored below HOME/FOLDER.
check_tree() {
    cmp -s "$W/tree/d20/f100.htm" "$1/$2/d20/f100$3" || { echo "stored tree differs" >&2; exit 1; }
    [ "$(find "$1/$2" -type f | wc -l)" = 2000 ] || { echo "stored tree incomplete" >&2; exit 1; }
}

mb=$((200 * 1024 * 1024))
rate() { awk "BEGIN { printf \"%.1f\", $mb / $1 / 1000000 }"; }

if wanted big; then
kind=big
echo "== one 200 MiB file, active mode, best of $runs =="
t_curl=$(best_of curl_big); check_big
t_lftp=$(best_of lftp_big); check_big
t_ours=$(best_of ours_big); check_big
t_ours64=$(best_of ours_big --block 65536); check_big
t_manager=$(best_of manager_big); check_big
printf "%-28s %7.3f s %8s MB/s\n" "curl" "$t_curl" "$(rate "$t_curl")"
printf "%-28s %7.3f s %8s MB/s\n" "lftp put" "$t_lftp" "$(rate "$t_lftp")"
printf "%-28s %7.3f s %8s MB/s   %.2fx curl\n" "korvel, 2048-byte blocks" "$t_ours" "$(rate "$t_ours")" "$(calc "$t_curl / $t_ours")"
printf "%-28s %7.3f s %8s MB/s   %.2fx curl\n" "korvel, 64 KiB blocks" "$t_ours64" "$(rate "$t_ours64")" "$(calc "$t_curl / $t_ours64")"
printf "%-28s %7.3f s %8s MB/s   %.2fx curl\n" "korvel Upload Manager" "$t_manager" "$(rate "$t_manager")" "$(calc "$t_curl / $t_manager")"

echo "== one 200 MiB file, passive mode, best of $runs =="
t_curl=$(try_best_of "$home/big.bin" curl_passive)
t_lftp=$(try_best_of "$home/big.bin" lftp_passive)
t_ours=$(try_best_of "$home/big.bin" ours_big --passive)
t_ours64=$(try_best_of "$home/big.bin" ours_big --passive --block 65536)
big_row "curl" "$t_curl"
big_row "lftp put" "$t_lftp"
big_row "korvel, 2048-byte blocks" "$t_ours" "$t_curl"
big_row "korvel, 64 KiB blocks" "$t_ours64" "$t_curl"

# curl 7.88 closes a TLS 1.3 data connection with the server's session tickets
# unread: the kernel resets it and vsftpd may lose the file's tail (426), so
# curl also runs held to TLS 1.2. lftp and vsftpd agree on TLS 1.3.
echo "== one 200 MiB file over TLS (vsftpd requiring it), passive mode, best of $runs =="
t_curl=$(try_best_of "$tls_home/big.bin" curl_tls)
t_curl12=$(try_best_of "$tls_home/big.bin" curl_tls --tls-max 1.2)
t_lftp=$(try_best_of "$tls_home/big.bin" lftp_tls)
t_ours=$(try_best_of "$tls_home/big.bin" ours_tls)
t_ours64=$(try_best_of "$tls_home/big.bin" ours_tls --block 65536)
big_row "curl --ssl-reqd" "$t_curl"
big_row "curl --ssl-reqd --tls-max 1.2" "$t_curl12"
big_row "lftp put, ftp:ssl-force" "$t_lftp"
t_ref=$t_curl
if [ "$t_ref" = failed ]; then
    t_ref=$t_curl12
    echo "(korvel's rates against curl held to TLS 1.2)"
fi
big_row "korvel TLS, 2048-byte blocks" "$t_ours" "$t_ref"
big_row "korvel TLS, 64 KiB blocks" "$t_ours64" "$t_ref"
fi

kind=tree
if wanted tree; then
echo "== 2,000 files ($tree_bytes bytes) in 20 folders, one connection, best of $runs =="
t_curl=$(best_of curl_tree)
t_lftp=$(best_of lftp_tree)
t_ours=$(best_of ours_tree)
cmp -s "$W/tree/d20/f100.htm" "$home/d20/f100.htm" || { echo "stored tree differs" >&2; exit 1; }
t_ours64=$(best_of ours_tree --block 65536)
t_manager=$(best_of manager_tree)
cmp -s "$W/tree/d20/f100.htm" "$home/manager/d20/f100.html" || { echo "stored tree differs" >&2; exit 1; }
[ "$(find "$home/manager" -type f | wc -l)" = 2000 ] || { echo "stored tree incomplete" >&2; exit 1; }
printf "%-28s %7.3f s\n" "curl" "$t_curl"
printf "%-28s %7.3f s\n" "lftp mirror -R" "$t_lftp"
printf "%-28s %7.3f s   %.2fx curl's time, %.2fx lftp's\n" "korvel, 2048-byte blocks" "$t_ours" "$(calc "$t_ours / $t_curl")" "$(calc "$t_ours / $t_lftp")"
printf "%-28s %7.3f s   %.2fx curl's time, %.2fx lftp's\n" "korvel, 64 KiB blocks" "$t_ours64" "$(calc "$t_ours64 / $t_curl")" "$(calc "$t_ours64 / $t_lftp")"
printf "%-28s %7.3f s   %.2fx curl's time, %.2fx lftp's\n" "korvel Upload Manager" "$t_manager" "$(calc "$t_manager / $t_curl")" "$(calc "$t_manager / $t_lftp")"
fi

if wanted parallel; then
echo "== the same 2,000 files, the Upload Manager on 4 connections, passive mode, best of $runs =="
t_curl=$(best_of curl_tree_passive)
t_lftp=$(best_of lftp_parallel)
check_tree "$home" lftp .htm
t_manager=$(best_of manager_parallel)
check_tree "$home" manager .html
printf "%-36s %7.3f s\n" "curl, one connection" "$t_curl"
printf "%-36s %7.3f s\n" "lftp mirror -R --parallel=4" "$t_lftp"
printf "%-36s %7.3f s   %.2fx curl's time (goal <= 0.5), %.2fx lftp's (goal <= 1.0)\n" \
    "korvel Upload Manager, 4 connections" "$t_manager" "$(calc "$t_manager / $t_curl")" "$(calc "$t_manager / $t_lftp")"
fi

if wanted tls-tree; then
echo "== the same 2,000 files over TLS (vsftpd requiring it), passive, one connection, best of $runs =="
t_lftp=$(best_of lftp_tls_tree)
check_tree "$tls_home" lftp .htm
t_manager=$(best_of manager_tls_tree)
check_tree "$tls_home" manager .html
printf "%-36s %7.3f s\n" "lftp mirror -R, ftp:ssl-force" "$t_lftp"
printf "%-36s %7.3f s   %.2fx lftp's time (goal <= 1.0), %.1f ms a file\n" \
    "korvel Upload Manager, TLS" "$t_manager" "$(calc "$t_manager / $t_lftp")" "$(calc "$t_manager * 1000 / 2000")"
fi
