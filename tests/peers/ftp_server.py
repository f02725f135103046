#!/usr/bin/python3
"""FTP server for the tests: one user with a password and a home folder, on 127.0.0.1.

Usage: ftp_server.py --user U --password P --home DIR [--port N]
With --port 0 (the default) a free port is taken. The line "PORT <n>" is printed once the
server listens; it stops on SIGTERM or when its standard input closes.

Lines on standard input change the server while it runs; each is answered with "OK":
  ADDUSER <name> <home>   another user, with the same password, in a home folder of its own
  BREAK <file name>       every download of that name stops halfway (426 transfer aborted)
  REFUSE <file name>      every delete of that name is refused (550)
  DISKFULL <name> <n>     every upload of that name keeps its first n bytes, then fails as a
                          full disk does (426 transfer aborted; the part stays on the server)
  CLEAR                   downloads, deletes and uploads work again
"""
import argparse
import errno
import logging
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS, FilesystemError
from pyftpdlib.handlers import FileProducer, FTPHandler, _strerror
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

    rotos = set()
    rechazados = set()
    llenos = {}

    class Envoltura(object):
        """A transfer's file standing in for the real one, which it closes and names."""

        def __init__(self, fd):
            self.fd = fd

        def close(self):
            self.fd.close()

        @property
        def closed(self):
            return self.fd.closed

        @property
        def name(self):
            return self.fd.name

    class MitadYCorte(Envoltura):
        """A file that gives half its bytes, then fails as a broken disk or link would."""

        def __init__(self, fd):
            Envoltura.__init__(self, fd)
            self.resto = max(1, os.fstat(fd.fileno()).st_size // 2)

        def read(self, n):
            if self.resto <= 0:
                raise OSError(5, "transfer broken on purpose")
            data = self.fd.read(min(n, self.resto))
            self.resto -= len(data)
            return data

    class DiscoLleno(Envoltura):
        """An upload's file on a disk that fills after a few bytes."""

        def __init__(self, fd, limite):
            Envoltura.__init__(self, fd)
            self.resto = limite

        def write(self, data):
            if len(data) > self.resto:
                self.fd.write(data[:self.resto])
                self.fd.flush()
                self.resto = 0
                raise OSError(errno.ENOSPC, "No space left on device")
            self.resto -= len(data)
            return self.fd.write(data)

    class Archivos(AbstractedFS):
        def open(self, filename, mode):
            fd = AbstractedFS.open(self, filename, mode)
            limite = llenos.get(os.path.basename(filename))
            if limite is not None and ('w' in mode or 'a' in mode):
                return DiscoLleno(fd, limite)
            return fd

    class Handler(FTPHandler):
        def ftp_RETR(self, file):
            if os.path.basename(file) not in rotos:
                return FTPHandler.ftp_RETR(self, file)
            try:
                fd = self.run_as_current_user(self.fs.open, file, 'rb')
            except (EnvironmentError, FilesystemError) as err:
                self.respond('550 %s.' % _strerror(err))
                return
            producer = FileProducer(MitadYCorte(fd), self._current_type)
            self.push_dtp_data(producer, isproducer=True, file=fd, cmd="RETR")
            return file

        def ftp_DELE(self, path):
            if os.path.basename(path) in rechazados:
                self.respond('550 Delete refused.')
                return
            return FTPHandler.ftp_DELE(self, path)

    Handler.authorizer = auth
    Handler.abstracted_fs = Archivos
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
        # orders from the test; the test process died or closed our input: stop as well
        try:
            for linea in sys.stdin:
                partes = linea.strip().split(" ", 1)
                orden, resto = partes[0], (partes[1] if len(partes) > 1 else "")
                if orden == "ADDUSER":
                    nombre, home = resto.split(" ", 1)
                    auth.add_user(nombre, args.password, home, perm="elradfmwMT")
                elif orden == "BREAK":
                    rotos.add(resto)
                elif orden == "REFUSE":
                    rechazados.add(resto)
                elif orden == "DISKFULL":
                    nombre, limite = resto.rsplit(" ", 1)
                    llenos[nombre] = int(limite)
                elif orden == "CLEAR":
                    rotos.clear()
                    rechazados.clear()
                    llenos.clear()
                print("OK", flush=True)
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
