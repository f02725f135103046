#!/usr/bin/env python3
"""A TCP relay on loopback in front of a server: it closes the first N connections at once and
passes every later one through. Prints the port it listens on, then a line per connection
("conexion N"), and serves until killed or until its stdin ends.

Orders, one a line on stdin, each answered "ok" once in force (PostgreSQL's plain protocol):
  respuesta  the next COMMIT a client sends, or the next INSERT, UPDATE or DELETE it sends outside
             a transaction (which the server commits as it runs), goes to the server; the
             server's answer is not passed back: once it arrives, both sides of that connection
             are closed
  antes      the next such COMMIT or write is not passed on: both sides are closed
  respuesta-commit, antes-commit
             as respuesta and antes, for the next COMMIT only (writes outside a transaction
             before it pass)
  escritura  as respuesta, for the next INSERT, UPDATE or DELETE a client sends (run straight, or
             run by EXECUTE of a statement its connection prepared as one)
  caer       with the cut of the order above, every connection is closed and new ones refused
  volver     new connections pass again
  contar     prints "consultas N": the queries clients sent (each a round trip) since the last count
A cut prints "cortado".
usage: relay.py TARGET_PORT DROP [LISTEN_HOST [LISTEN_PORT]]  (any 127.x.y.z address is loopback;
LISTEN_PORT 0 or none: a free port outside the kernel's range for outgoing connections)"""
import os
import re
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import puertos  # noqa: E402

# the simple-query message of a COMMIT (libpq's PQexec("COMMIT"), or psql's "COMMIT;")
COMMIT = re.compile(rb"Q\x00\x00\x00[\x0b\x0c]COMMIT;?\x00")
# a write, read at the start of a simple query's text: the statement itself, the PREPARE that
# names it, an EXECUTE (a read whose text or values hold "update" is no write)
ESCRIBE = re.compile(rb"\s*(?:INSERT|UPDATE|DELETE)\b", re.I)
PREPARA = re.compile(rb"\s*PREPARE\s+(\w+)\s+AS\s+(?:(INSERT|UPDATE|DELETE)\b)?", re.I)
EJECUTA = re.compile(rb"\s*EXECUTE\s+(\w+)", re.I)
# what opens and ends a transaction, as the client sends it
ABRE = re.compile(rb"\s*(?:BEGIN|START\s+TRANSACTION)\b", re.I)
CIERRA = re.compile(rb"\s*(?:COMMIT|ROLLBACK|END|ABORT)\b", re.I)

lock = threading.Lock()
salida = threading.Lock()
state = {"mode": None, "solo_commit": False, "fall": False, "down": False, "consultas": 0}
pairs = set()


def decir(linea):
    # one write per line under a lock of its own: print() writes its parts one by one, so a cut
    # told while a new connection is told came out as "conexioncortado" and " 2", and the test
    # waiting for "cortado" never saw it
    with salida:
        sys.stdout.write(linea + "\n")
        sys.stdout.flush()


def close_pair(pair):
    for s in pair:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
    pairs.discard(pair)


def cut(pair):
    # under lock
    close_pair(pair)
    if state["fall"]:
        state["fall"] = False
        state["down"] = True
        for p in list(pairs):
            close_pair(p)
    decir("cortado")


def es_escritura(data, escritas):
    # a client of the plain protocol sends one query and waits for its answer: the message opens
    # what was read ("Q", its length, its text)
    if len(data) < 5 or data[:1] != b"Q":
        return False
    texto = data[5:]
    m = PREPARA.match(texto)
    if m:
        if m.group(2):
            escritas.add(m.group(1))
        else:
            escritas.discard(m.group(1))
        return False
    if ESCRIBE.match(texto):
        return True
    m = EJECUTA.match(texto)
    return bool(m) and m.group(1) in escritas


def consultas(data):
    # the simple-query messages in what a client sent: type, length, body, one after another
    n = 0
    while len(data) >= 5:
        if data[:1] == b"Q":
            n += 1
        data = data[1 + int.from_bytes(data[1:5], "big"):]
    return n


def transaccion(data, abierta):
    # whether the connection is inside a transaction once the simple query in data has run
    if len(data) < 5 or data[:1] != b"Q":
        return abierta
    if ABRE.match(data[5:]):
        return True
    if CIERRA.match(data[5:]):
        return False
    return abierta


def from_client(pair, swallow):
    c, up = pair
    escritas = set()   # the names of the statements this connection prepared as writes
    abierta = False    # inside a transaction the client began
    try:
        while True:
            data = c.recv(65536)
            if not data:
                break
            escribe = es_escritura(data, escritas)
            commit = bool(COMMIT.search(data))
            # a write outside a transaction is committed as it runs: it is its own COMMIT
            confirma = commit or (escribe and not abierta)
            abierta = transaccion(data, abierta)
            with lock:
                state["consultas"] += consultas(data)
                mode = state["mode"]
                if mode == "escritura":
                    mode = "respuesta" if escribe else None
                elif not (commit if state["solo_commit"] else confirma):
                    mode = None
                if mode:
                    state["mode"] = None
                if mode == "antes":
                    cut(pair)
                    return
                if mode == "respuesta":
                    swallow.set()
            up.sendall(data)
    except OSError:
        pass
    with lock:
        close_pair(pair)


def from_server(pair, swallow):
    c, up = pair
    try:
        while True:
            data = up.recv(65536)
            if not data:
                break
            if swallow.is_set():
                # the answer to the COMMIT arrived: it is dropped with the connection
                with lock:
                    cut(pair)
                return
            c.sendall(data)
    except OSError:
        pass
    with lock:
        close_pair(pair)


def orders():
    # the parent holds our stdin: its end, however it ends, ends the relay
    for line in sys.stdin:
        word = line.strip()
        with lock:
            if word in ("respuesta", "antes", "escritura", "respuesta-commit", "antes-commit"):
                state["mode"] = word.split("-")[0]
                state["solo_commit"] = word.endswith("-commit")
            elif word == "caer":
                state["fall"] = True
            elif word == "volver":
                state["down"] = False
            elif word == "contar":
                decir("consultas %d" % state["consultas"])
                state["consultas"] = 0
        decir("ok")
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
    threading.Thread(target=orders, daemon=True).start()
    decir(str(srv.getsockname()[1]))
    seen = 0
    while True:
        c, _ = srv.accept()
        seen += 1
        decir("conexion %d" % seen)
        with lock:
            down = state["down"]
        if seen <= drop or down:
            c.close()
            continue
        try:
            up = socket.create_connection(("127.0.0.1", target))
        except OSError:
            c.close()
            continue
        pair = (c, up)
        swallow = threading.Event()
        with lock:
            pairs.add(pair)
        threading.Thread(target=from_client, args=(pair, swallow), daemon=True).start()
        threading.Thread(target=from_server, args=(pair, swallow), daemon=True).start()


if __name__ == "__main__":
    main()
