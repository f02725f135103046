#!/usr/bin/python3
"""A small SMTP server for the tests (aiosmtpd, loopback only).

Every message received is written to the folder as NNNN.eml (the bytes as received) and
NNNN.json (envelope, decoded headers, text and attachments, decoded by Python's email
package), the .json last so that its presence means the message is complete.

    smtp_server.py --folder DIR [--port 0] [--tls none|implicit|starttls --cert C --key K]
                   [--auth user:password] [--reject address]... [--defer address]...
                   [--refuse-data address]...

Prints "PORT <n>" once it listens; stops on SIGTERM.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import signal
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def casilla(direccion):
    """A mailbox as a real server tells it: its domain without regard to case and the same in
    its Unicode and its ASCII (xn--, IDNA) forms."""
    local, _, dominio = direccion.rpartition("@")
    try:
        dominio = dominio.encode("idna").decode("ascii")
    except UnicodeError:
        pass
    return local + "@" + dominio.lower()


class Guardar:
    def __init__(self, carpeta, rechazar=(), demorar=(), rechazar_datos=()):
        self.carpeta = carpeta
        self.rechazar = {casilla(d) for d in rechazar}
        self.demorar = set(demorar)
        self.rechazar_datos = set(rechazar_datos)
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if casilla(address) in self.rechazar:
            return "550 5.1.1 mailbox unavailable"
        if address in self.demorar:
            return "450 4.2.1 mailbox busy, try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        # a message refused after its text, as a filter refuses it: nothing is stored
        if self.rechazar_datos & set(envelope.rcpt_tos):
            return "554 5.7.1 message refused"
        self.n += 1
        base = os.path.join(self.carpeta, "%04d" % self.n)
        crudo = envelope.original_content or b""
        with open(base + ".eml", "wb") as f:
            f.write(crudo)
        cabecera_cruda = crudo.split(b"\r\n\r\n", 1)[0]
        msg = email.message_from_bytes(crudo, policy=email.policy.default)
        datos = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": list(envelope.rcpt_tos),
            "login": session.auth_data if isinstance(session.auth_data, str) else None,
            "tls": session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None,
            "headers_ascii": all(b < 128 for b in cabecera_cruda),
            "headers": [[k, str(v)] for k, v in msg.items()],
            "text": None,
            "attachments": [],
            "defects": [str(d) for d in msg.defects],
        }
        for parte in msg.walk():
            if parte.is_multipart():
                continue
            datos["defects"] += [str(d) for d in parte.defects]
            if parte.is_attachment():
                contenido = parte.get_payload(decode=True) or b""
                datos["attachments"].append({
                    "filename": parte.get_filename(),
                    "content_type": parte.get_content_type(),
                    "data_b64": base64.b64encode(contenido).decode("ascii"),
                })
            elif parte.get_content_type() == "text/plain" and datos["text"] is None:
                datos["text"] = parte.get_content()
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            json.dump(datos, f, ensure_ascii=False)
        os.replace(base + ".tmp", base + ".json")
        return "250 OK"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--host", default="127.0.0.1")
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--folder", required=True)
    p.add_argument("--tls", choices=["none", "implicit", "starttls"], default="none")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth", help="user:password required to send")
    p.add_argument("--reject", action="append", default=[],
                   help="a recipient refused at RCPT (an accented domain in either form)")
    p.add_argument("--defer", action="append", default=[], help="a recipient refused for now (450) at RCPT")
    p.add_argument("--refuse-data", action="append", default=[],
                   help="a recipient whose message is refused at the end of DATA")
    a = p.parse_args()
    # implicit TLS with AUTH is what the tests want; keep the output for real problems
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    contexto = None
    if a.tls != "none":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(a.cert, a.key)

    cuenta = None
    if a.auth:
        usuario, clave = a.auth.split(":", 1)
        cuenta = (usuario.encode(), clave.encode())

    def autenticar(server, session, envelope, mechanism, auth_data):
        bien = isinstance(auth_data, LoginPassword) and (auth_data.login, auth_data.password) == cuenta
        return AuthResult(success=bien, handled=False,
                          auth_data=auth_data.login.decode() if bien else None)

    manejador = Guardar(a.folder, a.reject, a.defer, a.refuse_data)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def fabrica():
        opciones = dict(loop=loop, hostname="prueba.local")
        if a.tls == "starttls":
            opciones.update(tls_context=contexto, require_starttls=True)
        if cuenta:
            opciones.update(authenticator=autenticar, auth_required=True,
                            auth_require_tls=(a.tls == "starttls"))
        return SMTP(manejador, **opciones)

    servidor = loop.run_until_complete(loop.create_server(
        fabrica, a.host, a.port, ssl=contexto if a.tls == "implicit" else None))
    puerto = servidor.sockets[0].getsockname()[1]
    print("PORT %d" % puerto, flush=True)
    loop.add_signal_handler(signal.SIGTERM, loop.stop)

    def vigilar_entrada():
        # the test holds our input: its end, however it comes (a kill, a crash), ends the server
        sys.stdin.buffer.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=vigilar_entrada, daemon=True).start()
    try:
        loop.run_forever()
    finally:
        servidor.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
