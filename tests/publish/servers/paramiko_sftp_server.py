#!/usr/bin/python3
"""A scripted SFTP server on 127.0.0.1 for what real servers will not do on demand.

    paramiko_sftp_server.py PORT DIR MODE

The host key is DIR/host_ed25519 (made by the caller); files live below
DIR/home. User "sshtest" logs in with the password "S3cret!pw" only. MODE:
  normal  a plain SFTP server;
  stall   once a file has taken 64 KiB, its writes stop being answered (and
          the channel's window is not opened further) for 120 seconds;
  cut     once a file has taken 64 KiB, the server dies at once, cutting the
          connection mid-file;
  cutonce the first time a file has taken 64 KiB, that file's connection is
          cut (its socket shut both ways); the server serves on;
  norename every rename is refused.
It serves connections side by side, offers no POSIX rename (a plain rename
refuses to replace a file), and ends after 300 seconds in any case.
"""
import os
import socket
import sys
import threading
import time

import paramiko
from paramiko.sftp import SFTP_OK, SFTP_FAILURE
from paramiko.sftp_attr import SFTPAttributes
from paramiko.sftp_handle import SFTPHandle
from paramiko.sftp_server import SFTPServer
from paramiko.sftp_si import SFTPServerInterface

port, folder, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
home = os.path.join(folder, "home")
os.makedirs(home, exist_ok=True)
host_key = paramiko.Ed25519Key.from_private_key_file(os.path.join(folder, "host_ed25519"))
TRIGGER = 64 * 1024


cut_done = threading.Event()
cut_lock = threading.Lock()


class Login(paramiko.ServerInterface):
    def __init__(self, connection):
        self.connection = connection

    def check_auth_password(self, username, password):
        if username == "sshtest" and password == "S3cret!pw":
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def get_allowed_auths(self, username):
        return "password"

    def check_channel_request(self, kind, chanid):
        return paramiko.OPEN_SUCCEEDED if kind == "session" else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


class Handle(SFTPHandle):
    def __init__(self, flags, connection):
        SFTPHandle.__init__(self, flags)
        self.connection = connection

    def write(self, offset, data):
        if offset + len(data) > TRIGGER:
            if mode == "stall":
                time.sleep(120)
            elif mode == "cut":
                os._exit(0)
            elif mode == "cutonce":
                with cut_lock:
                    first = not cut_done.is_set()
                    cut_done.set()
                if first:
                    self.connection.shutdown(socket.SHUT_RDWR)
                    return SFTP_FAILURE
        return SFTPHandle.write(self, offset, data)


class Files(SFTPServerInterface):
    def __init__(self, server, *args, **kwargs):
        SFTPServerInterface.__init__(self, server, *args, **kwargs)
        self.connection = server.connection

    def _local(self, path):
        return os.path.join(home, os.path.normpath("/" + path).lstrip("/"))

    def open(self, path, flags, attr):
        try:
            fd = os.open(self._local(path), flags | getattr(os, "O_BINARY", 0), 0o644)
            handle = Handle(flags, self.connection)
            handle.writefile = os.fdopen(fd, "wb")
            handle.filename = self._local(path)
            return handle
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    def stat(self, path):
        try:
            return SFTPAttributes.from_stat(os.stat(self._local(path)))
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    lstat = stat

    def mkdir(self, path, attr):
        try:
            os.mkdir(self._local(path))
            return SFTP_OK
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    def rename(self, oldpath, newpath):
        if mode == "norename" or os.path.exists(self._local(newpath)):
            return SFTP_FAILURE
        os.rename(self._local(oldpath), self._local(newpath))
        return SFTP_OK

    def remove(self, path):
        try:
            os.remove(self._local(path))
            return SFTP_OK
        except OSError as e:
            return SFTPServer.convert_errno(e.errno)

    def canonicalize(self, path):
        return os.path.normpath("/" + path)


def serve(connection):
    try:
        transport = paramiko.Transport(connection)
        transport.add_server_key(host_key)
        transport.set_subsystem_handler("sftp", paramiko.SFTPServer, Files)
        transport.start_server(server=Login(connection))
        while transport.is_active():
            time.sleep(0.1)
    except (paramiko.SSHException, EOFError, OSError):
        # A probe that only checks the port, or a client gone mid-way.
        pass
    connection.close()


threading.Timer(300, lambda: os._exit(0)).start()
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(5)
print("listening", flush=True)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
