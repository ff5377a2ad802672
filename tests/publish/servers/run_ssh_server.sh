#!/bin/sh
# Runs OpenSSH's sshd in the foreground on 127.0.0.1, for the tests (root only).
#   run_ssh_server.sh PORT DIR
# Makes DIR/host_ed25519 (the server's host key; DIR/host_fingerprint is its
# SHA-256 fingerprint as ssh shows it) and DIR/home. The user "sshtest",
# password "S3cret!pw", home DIR/home, logs in with a password or with any key
# listed in DIR/authorized_keys. The user exists only for this sshd: it runs in
# a private mount namespace with copies of the user files bind-mounted over
# /etc, and a tmpfs over /run for its privilege separation folder, so that
# nothing is left on the system when it ends. The server is this process in
# the end (exec), so stopping it is one signal.
set -eu

port=$1
T=$2
password='S3cret!pw'

if [ "$(id -u)" != 0 ]; then
    echo "sshd needs root" >&2
    exit 77
fi
mkdir -p "$T/home" "$T/etc"
chmod 755 "$T"
chown 4243:4243 "$T/home"
touch "$T/authorized_keys"
[ -f "$T/host_ed25519" ] || ssh-keygen -q -t ed25519 -N '' -C 'korvel test host' -f "$T/host_ed25519"
ssh-keygen -l -E sha256 -f "$T/host_ed25519.pub" | awk '{ print $2 }' >"$T/host_fingerprint"
cp /etc/passwd /etc/shadow /etc/group "$T/etc/"
echo "sshtest:x:4243:4243::$T/home:/bin/sh" >>"$T/etc/passwd"
echo "sshtest:x:4243:" >>"$T/etc/group"
echo "sshtest:$(openssl passwd -6 "$password"):19000:0:99999:7:::" >>"$T/etc/shadow"
cat >"$T/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $T/host_ed25519
PidFile none
UsePAM no
PermitRootLogin no
AllowUsers sshtest
PubkeyAuthentication yes
AuthorizedKeysFile $T/authorized_keys
StrictModes no
PasswordAuthentication yes
KbdInteractiveAuthentication no
PermitEmptyPasswords no
MaxAuthTries 10
Subsystem sftp internal-sftp
LogLevel VERBOSE
CONF
exec unshare --mount --propagation private sh -c \
    "mount --bind '$T/etc/passwd' /etc/passwd && mount --bind '$T/etc/shadow' /etc/shadow \
     && mount --bind '$T/etc/group' /etc/group && mount -t tmpfs -o mode=755 tmpfs /run \
     && mkdir -m 755 /run/sshd && exec /usr/sbin/sshd -D -e -f '$T/sshd_config'"
