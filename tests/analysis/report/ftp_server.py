#!/usr/bin/python3
"""A local FTP server for the report upload tests, on 127.0.0.1.

ftp_server.py MODE ROOT USER PASSWORD [CERT.pem]
MODE: tls (explicit FTPS required), plain, drop (closes every connection at
once), silent (accepts and never answers). Prints the port, then serves
until killed.
"""
import socket
import sys
import threading


def serve_raw(answer):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print(listener.getsockname()[1], flush=True)
    kept = []
    while True:
        conn, _ = listener.accept()
        if answer:
            conn.close()
        else:
            kept.append(conn)


def serve_ftp(mode, root, user, password, cert):
    import logging

    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
    from pyftpdlib.servers import FTPServer

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmw")
    if mode == "tls":

        class DataHandler(TLS_DTPHandler):
            # pyftpdlib 1.5.7 closes a data connection whose TLS handshake
            # is still running when it is not yet meant to be readable.
            def readable(self):
                return self._ssl_accepting or super().readable()

        class Handler(TLS_FTPHandler):
            pass

        Handler.certfile = cert
        Handler.tls_control_required = True
        Handler.tls_data_required = True
        Handler.dtp_handler = DataHandler
    else:

        class Handler(FTPHandler):
            pass

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    # Every command in the log (pyftpdlib masks the password).
    from pyftpdlib.log import config_logging
    config_logging(level=logging.DEBUG)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


def main():
    mode = sys.argv[1]
    if mode == "drop":
        serve_raw(True)
    elif mode == "silent":
        serve_raw(False)
    else:
        serve_ftp(mode, sys.argv[2], sys.argv[3], sys.argv[4],
                  sys.argv[5] if len(sys.argv) > 5 else None)


if __name__ == "__main__":
    main()
