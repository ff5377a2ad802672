#!/bin/sh
# Runs one real FTP server in the foreground on 127.0.0.1, for the tests.
#   run_ftp_server.sh vsftpd|pyftpdlib PORT DIR
# User "ftptest", password "S3cret!pw", home DIR/home (created empty). The
# server is this process in the end (exec), so stopping it is one signal.
# vsftpd needs a real local user: it gets one inside a private mount
# namespace, from copies of the user files bind-mounted over /etc (root only).
set -eu

kind=$1
port=$2
T=$3
password='S3cret!pw'

mkdir -p "$T/home"
chmod 755 "$T"

case "$kind" in
vsftpd)
    if [ "$(id -u)" != 0 ]; then
        echo "vsftpd needs root" >&2
        exit 77
    fi
    mkdir -p "$T/empty" "$T/etc"
    chown 4242:4242 "$T/home"
    cp /etc/passwd /etc/shadow /etc/group "$T/etc/"
    echo "ftptest:x:4242:4242::$T/home:/bin/bash" >>"$T/etc/passwd"
    echo "ftptest:x:4242:" >>"$T/etc/group"
    echo "ftptest:$(openssl passwd -6 "$password"):19000:0:99999:7:::" >>"$T/etc/shadow"
    cat >"$T/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=022
chroot_local_user=YES
allow_writeable_chroot=YES
secure_chroot_dir=$T/empty
pam_service_name=vsftpd
seccomp_sandbox=NO
port_enable=YES
connect_from_port_20=NO
pasv_enable=YES
pasv_min_port=0
pasv_max_port=0
xferlog_enable=YES
vsftpd_log_file=$T/vsftpd.log
log_ftp_protocol=YES
ssl_enable=NO
CONF
    exec unshare --mount --propagation private sh -c \
        "mount --bind '$T/etc/passwd' /etc/passwd && mount --bind '$T/etc/shadow' /etc/shadow \
         && mount --bind '$T/etc/group' /etc/group && exec /usr/sbin/vsftpd '$T/vsftpd.conf'"
    ;;
pyftpdlib)
    set -- /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -w -d "$T/home" \
        -u ftptest -P "$password" -r 40000-49999
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$T/home"
        exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    fi
    exec "$@"
    ;;
*)
    echo "unknown server: $kind" >&2
    exit 2
    ;;
esac
