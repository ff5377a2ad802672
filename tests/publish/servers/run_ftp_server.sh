#!/bin/sh
# Runs one real FTP server in the foreground on 127.0.0.1, for the tests.
#   run_ftp_server.sh vsftpd|pyftpdlib PORT DIR [plain|offered|required]
# User "ftptest", password "S3cret!pw", home DIR/home (created empty). The
# server is this process in the end (exec), so stopping it is one signal.
# "offered" and "required" speak explicit TLS (AUTH TLS) with a certificate for
# "localhost" and 127.0.0.1 made here, in DIR/tls, and signed by a CA made
# here too: DIR/tls/ca.pem is the file a client trusts, DIR/tls/fingerprint
# the server certificate's SHA-256 fingerprint (AB:CD:...). "required" refuses
# a login and data connections without TLS; "offered" lets a client choose.
# vsftpd needs a real local user: it gets one inside a private mount
# namespace, from copies of the user files bind-mounted over /etc (root only).
set -eu

kind=$1
port=$2
T=$3
tls=${4:-plain}
password='S3cret!pw'

mkdir -p "$T/home"
chmod 755 "$T"

# A CA and a server certificate it signs, both on P-256 keys, valid for a week.
make_certificates() {
    dir=$1
    mkdir -p "$dir"
    (
        cd "$dir"
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
            -keyout ca.key -out ca.pem -days 7 -subj "/CN=Korvel test CA" \
            -addext "basicConstraints=critical,CA:TRUE" \
            -addext "keyUsage=critical,keyCertSign,cRLSign"
        openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes \
            -keyout server.key -out server.csr -subj "/CN=localhost"
        printf '%s\n' "subjectAltName=DNS:localhost,IP:127.0.0.1" \
            "basicConstraints=critical,CA:FALSE" \
            "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >server.ext
        openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -set_serial 2 \
            -days 7 -extfile server.ext -out server.pem
        openssl x509 -in server.pem -noout -fingerprint -sha256 | sed 's/^[^=]*=//' >fingerprint
    )
}

case "$tls" in
plain) ;;
offered | required) make_certificates "$T/tls" ;;
*)
    echo "unknown TLS choice: $tls" >&2
    exit 2
    ;;
esac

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
CONF
    if [ "$tls" = plain ]; then
        echo "ssl_enable=NO" >>"$T/vsftpd.conf"
    else
        force=NO
        [ "$tls" = required ] && force=YES
        # TLS 1.2 and 1.3 both come under ssl_tlsv1 in Debian's build;
        # require_ssl_reuse stays at its default (YES), as servers run it.
        cat >>"$T/vsftpd.conf" <<CONF
ssl_enable=YES
rsa_cert_file=$T/tls/server.pem
rsa_private_key_file=$T/tls/server.key
ssl_tlsv1=YES
ssl_sslv2=NO
ssl_sslv3=NO
ssl_ciphers=HIGH
force_local_logins_ssl=$force
force_local_data_ssl=$force
CONF
    fi
    exec unshare --mount --propagation private sh -c \
        "mount --bind '$T/etc/passwd' /etc/passwd && mount --bind '$T/etc/shadow' /etc/shadow \
         && mount --bind '$T/etc/group' /etc/group && exec /usr/sbin/vsftpd '$T/vsftpd.conf'"
    ;;
pyftpdlib)
    if [ "$tls" = plain ]; then
        set -- /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -w -d "$T/home" \
            -u ftptest -P "$password" -r 40000-49999
    else
        set -- /usr/bin/python3 "$(dirname "$0")/pyftpdlib_tls.py" "$port" "$T/home" \
            ftptest "$password" 40000-49999 "$T/tls" "$tls"
    fi
    if [ "$(id -u)" = 0 ]; then
        chown 65534:65534 "$T/home"
        [ "$tls" = plain ] || chown 65534:65534 "$T/tls/server.key"
        exec setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
    fi
    exec "$@"
    ;;
*)
    echo "unknown server: $kind" >&2
    exit 2
    ;;
esac
