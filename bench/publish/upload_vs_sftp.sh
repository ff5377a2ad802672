#!/bin/bash
# Upload throughput of our SFTP client against OpenSSH's sftp, both to one
# local sshd on tmpfs, in the same run:
#   - one 200 MiB file: seconds, MB/s, and our rate as a share of sftp's
#     (goal >= 0.9);
#   - 2,000 files of 1-20 KB in 20 folders: seconds, and our time over that of
#     sftp -b with a batch of the same mkdirs and puts (goal <= 1.0), for the
#     Upload Manager on four connections (a new project's number) and on one.
# Both log in with the same key; the Upload Manager (offscreen, with its Log
# and progress, making the folders as it goes, each file stored under its
# hidden name and renamed into place) uploads the same files as a user does.
#   bench/publish/upload_vs_sftp.sh BUILD_DIR [RUNS]    (as root: sshd needs it)
set -euo pipefail

build=${1:?usage: upload_vs_sftp.sh BUILD_DIR [RUNS]}
runs=${2:-3}
src=$(cd "$(dirname "$0")/../.." && pwd)
client=$build/bench/publish/sftp_upload
manager=$build/bench/publish/upload_manager
user=sshtest
for program in "$client" "$manager"; do
    [ -x "$program" ] || { echo "build the sftp_upload and upload_manager targets first" >&2; exit 2; }
done
[ "$(id -u)" = 0 ] || { echo "run as root (sshd needs a private mount namespace)" >&2; exit 2; }

W=$(mktemp -d /dev/shm/korvel-sftp-bench.XXXXXX)
chmod 755 "$W"
server_pid=
cleanup() {
    [ -n "$server_pid" ] && { kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; }
    rm -rf "$W"
}
trap cleanup EXIT

export HOME=$W/user
export XDG_RUNTIME_DIR=$W/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME/.ssh"
chmod 700 "$HOME/.ssh"
ssh-keygen -q -t ed25519 -N '' -f "$HOME/.ssh/id_ed25519"
unset SSH_AUTH_SOCK
mkdir -p "$W/server"
cp "$HOME/.ssh/id_ed25519.pub" "$W/server/authorized_keys"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sh "$src/tests/publish/servers/run_ssh_server.sh" "$port" "$W/server" >"$W/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$W/server/host_ed25519.pub")" >"$HOME/.ssh/known_hosts"
home=$W/server/home

. "$src/bench/publish/upload_bench.sh"
echo "put $W/big.bin big.bin" >"$W/big.batch"
{
    for folder in "$W"/tree/*/; do
        name=$(basename "$folder")
        echo "mkdir $name"
        for file in "$folder"*; do
            echo "put $file $name/$(basename "$file")"
        done
    done
} >"$W/tree.batch"

ssh_options=(-o BatchMode=yes -o UserKnownHostsFile="$HOME/.ssh/known_hosts" -i "$HOME/.ssh/id_ed25519" -P "$port")
clear_remote() { find "$home" -mindepth 1 -delete; }
# best_of COMMAND...: the best time of the runs, the remote side cleared before each.
best_of() {
    local best= t
    for _ in $(seq "$runs"); do
        clear_remote
        t=$(seconds "$@")
        if [ -z "$best" ] || [ "$(calc "$t < $best")" != 0.000000 ]; then best=$t; fi
    done
    echo "$best"
}
check_big() { cmp -s "$W/big.bin" "$home/big.bin" || { echo "stored file differs" >&2; exit 1; }; }
check_tree() {
    [ "$(find "$home/$1" -type f | wc -l)" = 2000 ] || { echo "stored tree incomplete" >&2; exit 1; }
    cmp -s "$W/tree/d20/f100.htm" "$home/$1/d20/f100$2" || { echo "stored tree differs" >&2; exit 1; }
}

sftp_big() { sftp -q -b "$W/big.batch" "${ssh_options[@]}" "$user@127.0.0.1"; }
ours_big() { "$client" "$port" "$user" --file "$W/big.bin"; }
manager_big() { "$manager" "$port" "$user" '' "$W/bigsite" --sftp --connections 1; }
sftp_tree() { (cd "$home" && mkdir -p . && sftp -q -b "$W/tree.batch" "${ssh_options[@]}" "$user@127.0.0.1"); }
ours_tree() { "$client" "$port" "$user" --tree "$W/tree"; }
manager_tree() { "$manager" "$port" "$user" '' "$W/tree" manager --sftp --connections "$1"; }

mb=$((200 * 1024 * 1024))
rate() { awk "BEGIN { printf \"%.1f\", $mb / $1 / 1000000 }"; }

echo "== one 200 MiB file, best of $runs =="
t_sftp=$(best_of sftp_big); check_big
t_ours=$(best_of ours_big); check_big
t_manager=$(best_of manager_big); check_big
printf "%-28s %7.3f s %8s MB/s\n" "OpenSSH sftp" "$t_sftp" "$(rate "$t_sftp")"
printf "%-28s %7.3f s %8s MB/s   %.2fx sftp\n" "korvel SFTP client" "$t_ours" "$(rate "$t_ours")" "$(calc "$t_sftp / $t_ours")"
printf "%-28s %7.3f s %8s MB/s   %.2fx sftp\n" "Upload Manager" "$t_manager" "$(rate "$t_manager")" "$(calc "$t_sftp / $t_manager")"

echo "== 2,000 files ($tree_bytes bytes) in 20 folders, best of $runs =="
t_sftp=$(best_of sftp_tree); check_tree . .htm
t_ours=$(best_of ours_tree); check_tree . .htm
t_manager4=$(best_of manager_tree 4); check_tree manager .html
t_manager1=$(best_of manager_tree 1); check_tree manager .html
printf "%-34s %7.3f s\n" "OpenSSH sftp -b" "$t_sftp"
printf "%-34s %7.3f s   %.2fx sftp -b's time\n" "korvel SFTP client, 1 connection" "$t_ours" "$(calc "$t_ours / $t_sftp")"
printf "%-34s %7.3f s   %.2fx sftp -b's time\n" "Upload Manager, 4 connections" "$t_manager4" "$(calc "$t_manager4 / $t_sftp")"
printf "%-34s %7.3f s   %.2fx sftp -b's time\n" "Upload Manager, 1 connection" "$t_manager1" "$(calc "$t_manager1 / $t_sftp")"
