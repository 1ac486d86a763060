#!/usr/bin/python3
"""A local FTP server for the tests (pyftpdlib) on 127.0.0.1, any free port, with one user
whose home is DIR. With --cert it offers FTPS (AUTH TLS) without requiring it; with --readonly
the user may list and read but not store. Prints "READY <port>" once it listens and ends when
its standard input closes."""
import argparse
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--dir', required=True)
    ap.add_argument('--user', required=True)
    ap.add_argument('--password', required=True)
    ap.add_argument('--cert')
    ap.add_argument('--key')
    ap.add_argument('--readonly', action='store_true')
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING)

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.dir, perm='elr' if a.readonly else 'elradfmw')
    handler = TLS_FTPHandler if a.cert else FTPHandler
    if a.cert:
        from OpenSSL import SSL
        handler.certfile = a.cert
        handler.keyfile = a.key
        # pyftpdlib's TLS 1.3 sessions drop the control connection after log-in.
        handler.ssl_options = handler.ssl_options | SSL.OP_NO_TLSv1_3
    handler.authorizer = authorizer
    handler.banner = 'zelk7 test FTP server ready'
    server = FTPServer(('127.0.0.1', 0), handler)
    print('READY %d' % server.socket.getsockname()[1], flush=True)
    threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
    server.serve_forever()


if __name__ == '__main__':
    main()
