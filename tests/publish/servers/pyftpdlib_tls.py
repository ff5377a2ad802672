"""pyftpdlib with explicit TLS on 127.0.0.1, for the tests (its command line has no TLS).

    pyftpdlib_tls.py PORT HOME USER PASSWORD FIRST-LAST TLS_DIR offered|required

TLS_DIR holds server.pem and server.key. "required" refuses a login and data
connections without TLS; "offered" lets the client choose.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class DataHandler(TLS_DTPHandler):
    """Reads the TLS handshake a client starts as soon as the data connection
    opens (curl does), before the command that uses the connection. Debian 12's
    pyftpdlib 1.5.7 drops such a connection unread; later versions read it so.
    """

    def readable(self):
        return self._ssl_accepting or super().readable()


def main():
    port, home, user, password, ports, tls_dir, tls = sys.argv[1:8]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmwMT")
    handler = TLS_FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = DataHandler
    handler.certfile = tls_dir + "/server.pem"
    handler.keyfile = tls_dir + "/server.key"
    handler.tls_control_required = tls == "required"
    handler.tls_data_required = tls == "required"
    first, last = ports.split("-")
    handler.passive_ports = range(int(first), int(last) + 1)
    FTPServer(("127.0.0.1", int(port)), handler).serve_forever()


if __name__ == "__main__":
    main()
