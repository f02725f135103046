#!/usr/bin/env python3
"""A TCP relay on loopback in front of a server: it closes the first N connections at once and
passes every later one through. Prints the port it listens on, then a line per connection
("conexion N"), and serves until killed.
usage: relay.py TARGET_PORT DROP [LISTEN_HOST [LISTEN_PORT]]  (any 127.x.y.z address is loopback;
LISTEN_PORT 0 or none: a free port outside the kernel's range for outgoing connections)"""
import os
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import puertos  # noqa: E402


def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    finally:
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def stop_with_parent():
    # the parent holds our stdin: its end, however it ends, ends the relay
    sys.stdin.read()
    os._exit(0)


def main():
    target = int(sys.argv[1])
    drop = int(sys.argv[2])
    host = sys.argv[3] if len(sys.argv) > 3 else "127.0.0.1"
    listen = int(sys.argv[4]) if len(sys.argv) > 4 else 0
    if listen:
        srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        srv.bind((host, listen))
        srv.listen(64)
    else:
        # a port a test may start the relay on again after stopping it: none the kernel hands
        # to outgoing connections meanwhile
        srv = puertos.escuchar(host)
    threading.Thread(target=stop_with_parent, daemon=True).start()
    print(srv.getsockname()[1], flush=True)
    seen = 0
    while True:
        c, _ = srv.accept()
        seen += 1
        print("conexion", seen, flush=True)
        if seen <= drop:
            c.close()
            continue
        try:
            up = socket.create_connection(("127.0.0.1", target))
        except OSError:
            c.close()
            continue
        threading.Thread(target=pipe, args=(c, up), daemon=True).start()
        threading.Thread(target=pipe, args=(up, c), daemon=True).start()


if __name__ == "__main__":
    main()
