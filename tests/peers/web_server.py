#!/usr/bin/env python3
"""A web server for the tests, on loopback, serving a folder (Python's own http.server).

usage: web_server.py FOLDER
Says "Serving HTTP on 127.0.0.1 port N (http://127.0.0.1:N/) ..." once it takes connections, on
a port it chose, and ends when its input ends: the test that started it holds it, so its end,
however it comes (a kill, a crash), ends the server too.
"""
import functools
import http.server
import os
import sys
import threading


def main():
    manejador = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
    servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), manejador)
    puerto = servidor.server_address[1]
    print("Serving HTTP on 127.0.0.1 port %d (http://127.0.0.1:%d/) ..." % (puerto, puerto), flush=True)

    def vigilar_entrada():
        sys.stdin.buffer.read()
        os._exit(0)

    threading.Thread(target=vigilar_entrada, daemon=True).start()
    servidor.serve_forever()


if __name__ == "__main__":
    main()
