#!/usr/bin/env python3
"""Ports for the servers the tests start on their own, outside the kernel's range for outgoing
connections (/proc/sys/net/ipv4/ip_local_port_range): a port the kernel hands to a client's
connection on a busy machine is never one a test server needs, nor one it must bind again
after a restart. Below the range, from 20000, leaving out the block of the fixed test servers
(25400-25499); above it when there is no room below.
usage: puertos.py   prints one such port free at this moment (a start may still find it taken:
                    the caller tries another)"""
import random
import socket
import sys


def candidatos():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            bajo, alto = (int(x) for x in f.read().split())
    except (OSError, ValueError):
        bajo, alto = 32768, 60999
    abajo = [p for p in range(20000, min(bajo, 65536)) if not 25400 <= p < 25500]
    arriba = list(range(max(alto + 1, 20000), 65536))
    return abajo if len(abajo) >= 1000 else abajo + arriba


def escuchar(host="127.0.0.1", intentos=100):
    """A listening TCP socket on host at such a port, another tried while one is taken."""
    ps = candidatos()
    for _ in range(intentos):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind((host, random.choice(ps)))
            s.listen(64)
            return s
        except OSError:
            s.close()
    raise OSError("no free port outside the kernel's range for outgoing connections")


if __name__ == "__main__":
    s = escuchar()
    print(s.getsockname()[1])
    s.close()
    sys.exit(0)
