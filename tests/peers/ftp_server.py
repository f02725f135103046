#!/usr/bin/python3
"""FTP server for the tests: one user with a password and a home folder, on 127.0.0.1.

Usage: ftp_server.py --user U --password P --home DIR [--port N]
With --port 0 (the default) a free port is taken. The line "PORT <n>" is printed once the
server listens; it stops on SIGTERM or when its standard input closes.
"""
import argparse
import logging
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--home", required=True)
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    logging.basicConfig(level=logging.WARNING)
    auth = DummyAuthorizer()
    auth.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    class Handler(FTPHandler):
        pass

    Handler.authorizer = auth
    Handler.banner = "qel test ftp"
    Handler.permit_foreign_addresses = False
    Handler.use_sendfile = False

    server = FTPServer(("127.0.0.1", args.port), Handler)
    server.max_cons = 64
    port = server.socket.getsockname()[1]

    def stop(*_):
        server.close_all()
        sys.exit(0)

    signal.signal(signal.SIGTERM, stop)

    def watch_stdin():
        # the test process died or closed our input: stop as well
        try:
            sys.stdin.read()
        finally:
            os.kill(os.getpid(), signal.SIGTERM)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % port, flush=True)
    try:
        server.serve_forever(handle_exit=True)
    except SystemExit:
        pass


if __name__ == "__main__":
    main()
