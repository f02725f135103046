#!/usr/bin/python3
"""Stand-in of the tax authority's login (WSAA) and electronic voucher (WSFEv1) services for the
tests: HTTPS on 127.0.0.1, answering as the services do.

Usage: afip_server.py --cert C --key K --ca CA --folder DIR --xsd-dir FIXTURES [--ttl S] [--port N]

- POST /ws/services/LoginCms: the CMS in loginCms/in0 is verified with `openssl cms -verify`
  against CA; the signer's subject serialNumber "CUIT n" is its tax id; the request's service
  and times are checked; a ticket lives --ttl seconds; a second one while the first is valid is
  refused with coe.alreadyAuthenticated.
- POST /wsfev1/service.asmx: SOAPAction must name the body's operation; the operation element
  is validated against the schema by libxml2 (xmllint's validator, loaded once); token, sign and CUIT are checked.
- DIR/control.json (read on every request) steers the answers:
  {"cae": "aprobar" | "rechazar" | "demorar" | "perder" | "sincae" | "malformado" | "errores", "evento": true,
   "consulta": "distinta" | "ilegible", "ticket": "vacio", "ultimo": "errores"}
  "malformado" answers FECAESolicitar with a SOAP fault and "errores" with Errors only, neither
  granting anything; "demorar" records the grant and holds the answer until the test releases
  or drops it (SOLTAR, CORTAR below); "perder" loses the request on its way in: the connection
  closes without an answer and nothing is granted;
  "sincae" approves without a code and records nothing; "distinta" consults back another code
  than the one granted; "ilegible" answers the consult with broken XML; "vacio" answers the
  login without a ticket; "ultimo": "errores" answers FECompUltimoAutorizado with Errors only.
- DIR/estado.json (written after every request): counts per operation, logins, schema
  failures, the vouchers granted, the answers held ("retenidas") and every FECAEDetRequest
  received, field by field, with the codes it was refused with ("pedidos_cae").
- FECAESolicitar applies the service's published validations (amounts and their sums, each
  AlicIva amount against its rate, Iva on class C, the receiver's document, its VAT condition
  against the class, the vouchers a note corrects and their issuer, the service dates of
  concepts 2 and 3, the date and the number) and refuses with the manual's codes.
- Lines on standard input, each answered with "OK":
  SOLTAR  the answers held so far go out (to a client that may have stopped waiting)
  CORTAR  the answers held so far are lost: their connections close without an answer
  VENCER  every ticket granted so far expires now: its token is refused and a login gets a new one
The line "PORT <n>" is printed once the server listens; it stops on SIGTERM or when its standard
input closes.
"""
import argparse
import base64
import ctypes
import datetime
import json
import os
import re
import secrets
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ET
from decimal import Decimal, InvalidOperation
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from xml.sax.saxutils import escape

NS_SOAP = "http://schemas.xmlsoap.org/soap/envelope/"
NS_WSAA = "http://wsaa.view.sua.dvadac.desein.afip.gov"
NS_FE = "http://ar.gov.afip.dif.FEV1/"

TIPOS_IVA = [("3", "0%"), ("4", "10.5%"), ("5", "21%"), ("6", "27%"), ("8", "5%"), ("9", "2.5%")]
TASAS = {"3": Decimal("0"), "4": Decimal("10.5"), "5": Decimal("21"), "6": Decimal("27"), "8": Decimal("5"),
         "9": Decimal("2.5")}
TIPOS_CBTE = [("1", "Factura A"), ("2", "Nota de Débito A"), ("3", "Nota de Crédito A"), ("6", "Factura B"),
              ("7", "Nota de Débito B"), ("8", "Nota de Crédito B"), ("11", "Factura C"), ("12", "Nota de Débito C"),
              ("13", "Nota de Crédito C"), ("51", "Factura M"), ("52", "Nota de Débito M"), ("53", "Nota de Crédito M")]
TIPOS_DOC = [("80", "CUIT"), ("86", "CUIL"), ("96", "DNI"), ("99", "Doc. (Otro)")]
# the receiver's VAT conditions of FEParamGetCondicionIvaReceptor (General Resolution 5616),
# each with the classes of voucher it may receive
CONDICIONES = [("1", "IVA Responsable Inscripto", "A/M/C"), ("4", "IVA Sujeto Exento", "B/C"),
               ("5", "Consumidor Final", "B/C"), ("6", "Responsable Monotributo", "A/M/C"),
               ("7", "Sujeto No Categorizado", "B/C"), ("8", "Proveedor del Exterior", "B/C"),
               ("9", "Cliente del Exterior", "B/C"), ("10", "IVA Liberado - Ley N° 19.640", "B/C"),
               ("13", "Monotributista Social", "A/M/C"), ("15", "IVA No Alcanzado", "B/C"),
               ("16", "Monotributo Trabajador Independiente Promovido", "A/M/C")]
CLASE = {1: "A", 2: "A", 3: "A", 6: "B", 7: "B", 8: "B", 11: "C", 12: "C", 13: "C", 51: "M", 52: "M", 53: "M"}


NOTAS = (2, 3, 7, 8, 12, 13, 52, 53)
# the voucher codes each code may carry as associated vouchers (10040); any other code none
_A = (1, 2, 3, 4, 5, 34, 39, 60, 63, 88, 991)
_B = (6, 7, 8, 9, 10, 35, 40, 61, 64, 88, 991)
_M = (51, 52, 53, 54, 88, 991)
ASOCIABLES = {2: _A, 3: _A, 7: _B, 8: _B, 12: (11, 12, 13, 15), 13: (11, 12, 13, 15), 52: _M, 53: _M,
              1: (88, 991), 6: (88, 991), 51: (88, 991)}
# the amount from which a class B voucher needs an identified receiver
MONTO_CONSUMIDOR = 10000000.00


def cuit_valida(nro):
    if not re.fullmatch(r"\d{11}", nro or ""):
        return False
    suma = sum(int(c) * p for c, p in zip(nro[:10], (5, 4, 3, 2, 7, 6, 5, 4, 3, 2)))
    dv = 11 - suma % 11
    dv = 0 if dv == 11 else dv
    return dv != 10 and dv == int(nro[10])


def fields(det):
    """Every field of a FECAEDetRequest: plain values, and the arrays as lists of dicts."""
    out = {}
    for c in det:
        name = local(c.tag)
        if len(c):
            out[name] = [{local(x.tag): (x.text or "").strip() for x in row} for row in c]
        else:
            out[name] = (c.text or "").strip()
    return out


class Estado:
    def __init__(self, folder, ttl):
        self.folder = folder
        self.ttl = ttl
        self.lock = threading.Lock()
        self.tickets = {}      # (cuit, service) -> dict(token, sign, expires)
        self.tokens = {}       # token -> dict(sign, cuit, expires)
        self.vouchers = {}     # "cuit/pv/tipo" -> {nro: {...}}
        self.counts = {}
        self.logins = 0
        self.schema_failures = []
        self.requests = []     # every FECAEDetRequest received, field by field, with its codes
        self.next_cae = 71000000000000
        self.held = 0          # answers held until released
        self.releases = 0      # how many times they were released
        self.cuts = 0          # how many times they were dropped
        self.released = threading.Condition(self.lock)

    def control(self):
        try:
            with open(os.path.join(self.folder, "control.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def save(self):
        data = {"pedidos": self.counts, "logins": self.logins, "fallas_esquema": self.schema_failures,
                "comprobantes": self.vouchers, "retenidas": self.held,
                "pedidos_cae": self.requests}
        tmp = os.path.join(self.folder, "estado.json.tmp")
        with open(tmp, "w") as f:
            json.dump(data, f)
        os.replace(tmp, os.path.join(self.folder, "estado.json"))


def now():
    return datetime.datetime.now(datetime.timezone.utc)


def fecha_de_envio():
    """The day a request is sent on: the test's held clock when it names one (the program's
    vouchers carry that day), else this machine's."""
    momento = os.environ.get("QEL_TEST_RELOJ", "").strip()
    if momento:
        try:
            return datetime.datetime.fromisoformat(momento).date()
        except ValueError:
            pass
    return datetime.date.today()


def soap(body):
    return ('<?xml version="1.0" encoding="utf-8"?><soap:Envelope xmlns:soap="%s"><soap:Body>%s'
            '</soap:Body></soap:Envelope>' % (NS_SOAP, body)).encode("utf-8")


def fault(code, text):
    return soap("<soap:Fault><faultcode>%s</faultcode><faultstring>%s</faultstring></soap:Fault>"
                % (escape(code), escape(text)))


def local(tag):
    return tag.split("}", 1)[-1]


def child(el, name):
    for c in el:
        if local(c.tag) == name:
            return c
    return None


def text(el, path, default=""):
    for p in path.split("/"):
        if el is None:
            return default
        el = child(el, p)
    return default if el is None or el.text is None else el.text.strip()


def err_list(errors):
    if not errors:
        return ""
    return "<Errors>%s</Errors>" % "".join(
        "<Err><Code>%s</Code><Msg>%s</Msg></Err>" % (c, escape(m)) for c, m in errors)


class Esquemas:
    """The services' schemas, each read once, and libxml2's validator (the one xmllint runs) called
    in this process: an xmllint started per request costs more than the rest of the answer. Where
    the library cannot be loaded, xmllint is run for each request. validar() gives None when the document
    is valid, else libxml2's messages."""

    class _Error(ctypes.Structure):
        _fields_ = [("domain", ctypes.c_int), ("code", ctypes.c_int), ("message", ctypes.c_char_p),
                    ("level", ctypes.c_int), ("file", ctypes.c_char_p), ("line", ctypes.c_int)]

    _Aviso = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(_Error))

    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.lock = threading.Lock()
        self.schemas = {}
        try:
            lib = ctypes.CDLL("libxml2.so.2")
        except OSError:
            self.lib = None
            return
        for f, res, args in (("xmlSchemaNewParserCtxt", ctypes.c_void_p, [ctypes.c_char_p]),
                             ("xmlSchemaParse", ctypes.c_void_p, [ctypes.c_void_p]),
                             ("xmlSchemaFreeParserCtxt", None, [ctypes.c_void_p]),
                             ("xmlSchemaNewValidCtxt", ctypes.c_void_p, [ctypes.c_void_p]),
                             ("xmlSchemaFreeValidCtxt", None, [ctypes.c_void_p]),
                             ("xmlSchemaSetValidStructuredErrors", None, [ctypes.c_void_p, self._Aviso, ctypes.c_void_p]),
                             ("xmlSchemaValidateDoc", ctypes.c_int, [ctypes.c_void_p, ctypes.c_void_p]),
                             ("xmlReadMemory", ctypes.c_void_p, [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p,
                                                                 ctypes.c_char_p, ctypes.c_int]),
                             ("xmlFreeDoc", None, [ctypes.c_void_p])):
            getattr(lib, f).restype = res
            getattr(lib, f).argtypes = args
        self.lib = lib
        lib.xmlInitParser()   # once, before any request thread uses the library
        self.mensajes = []
        self.aviso = self._Aviso(self._anotar)   # kept alive while the library may call it

    def _anotar(self, _ctx, err):
        e = err.contents
        msg = (e.message or b"").decode("utf-8", "replace")
        self.mensajes.append("line %d: %s" % (e.line, msg) if e.line else msg)

    def _schema(self, xsd):
        if xsd not in self.schemas:
            pc = self.lib.xmlSchemaNewParserCtxt(os.path.join(self.carpeta, xsd).encode())
            self.schemas[xsd] = self.lib.xmlSchemaParse(pc) if pc else None
            if pc:
                self.lib.xmlSchemaFreeParserCtxt(pc)
        return self.schemas[xsd]

    def validar(self, xsd, documento):
        if self.lib is None:
            return self._xmllint(xsd, documento)
        with self.lock:
            schema = self._schema(xsd)
            if not schema:
                return "the schema %s could not be read" % xsd
            self.mensajes = []
            vc = self.lib.xmlSchemaNewValidCtxt(schema)
            self.lib.xmlSchemaSetValidStructuredErrors(vc, self.aviso, None)
            # no network, and parser errors come back as the validation's failure
            doc = self.lib.xmlReadMemory(documento, len(documento), b"pedido.xml", None, (1 << 11) | (1 << 5))
            if not doc:
                self.lib.xmlSchemaFreeValidCtxt(vc)
                return "the request could not be parsed"
            r = self.lib.xmlSchemaValidateDoc(vc, doc)
            self.lib.xmlFreeDoc(doc)
            self.lib.xmlSchemaFreeValidCtxt(vc)
            if r == 0:
                return None
            return "".join(self.mensajes) or "pedido.xml fails to validate (%d)" % r

    def _xmllint(self, xsd, documento):
        with tempfile.NamedTemporaryFile(suffix=".xml", delete=False) as f:
            f.write(documento)
            tmp = f.name
        try:
            r = subprocess.run(["xmllint", "--noout", "--schema", os.path.join(self.carpeta, xsd), tmp],
                               capture_output=True, text=True)
        finally:
            os.unlink(tmp)
        return None if r.returncode == 0 else r.stderr


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body, hold=False):
        st = self.server.estado
        drop = False
        if hold:
            with st.lock:
                st.held += 1
                st.save()
                turn = (st.releases, st.cuts)
                while (st.releases, st.cuts) == turn:
                    st.released.wait()
                drop = st.cuts != turn[1]
        try:
            if drop:
                # the answer is lost on its way: the connection ends without it
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                raise OSError("dropped")
            self.send_response(status)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except OSError:
            pass  # the client gave up waiting
        if hold:
            with st.lock:
                st.held -= 1
                st.save()

    def do_POST(self):
        st = self.server.estado
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        try:
            env = ET.fromstring(raw)
            body = child(env, "Body")
            op = body[0]
        except (ET.ParseError, TypeError, IndexError):
            return self.reply(500, fault("soap:Client", "Server was unable to read request."))
        name = local(op.tag)
        with st.lock:
            st.counts[name] = st.counts.get(name, 0) + 1
        path = self.path.split("?")[0]
        if path == "/ws/services/LoginCms":
            status, answer = self.login(st, op, name)
        elif path == "/wsfev1/service.asmx":
            action = self.headers.get("SOAPAction", "").strip('"')
            if action != NS_FE + name:
                status, answer = 500, fault("soap:Client", "Server did not recognize the value of HTTP Header "
                                                           "SOAPAction: %s." % action)
            elif not self.valid(st, op, "afip_wsfev1.xsd", name):
                status, answer = 500, fault("soap:Client", "Server was unable to read request. "
                                                           "There is an error in XML document.")
            else:
                return self.vouchers(st, op, name)
        else:
            status, answer = 404, fault("soap:Client", "no such service")
        with st.lock:
            st.save()
        self.reply(status, answer)

    def valid(self, st, op, xsd, name):
        error = self.server.esquemas.validar(xsd, ET.tostring(op))
        if error is not None:
            with st.lock:
                st.schema_failures.append({"op": name, "error": error[-500:]})
            return False
        return True

    # ---- login ----------------------------------------------------------------------------
    def login(self, st, op, name):
        if name != "loginCms" or not self.valid(st, op, "afip_wsaa.xsd", name):
            return 500, fault("soapenv:Server.userException", "Request not valid")
        try:
            cms = base64.b64decode(text(op, "in0"), validate=False)
        except ValueError:
            return 500, fault("ns1:cms.bad", "CMS no es válido")
        with tempfile.TemporaryDirectory() as d:
            with open(os.path.join(d, "in.der"), "wb") as f:
                f.write(cms)
            r = subprocess.run(["openssl", "cms", "-verify", "-inform", "DER", "-in", os.path.join(d, "in.der"),
                                "-CAfile", self.server.ca, "-purpose", "any", "-signer", os.path.join(d, "s.pem"),
                                "-out", os.path.join(d, "tra.xml")], capture_output=True)
            if r.returncode != 0:
                return 500, fault("ns1:cms.sign.invalid", "Firma inválida o algoritmo no soportado")
            subj = subprocess.run(["openssl", "x509", "-noout", "-subject", "-nameopt", "RFC2253", "-in",
                                   os.path.join(d, "s.pem")], capture_output=True, text=True).stdout
            with open(os.path.join(d, "tra.xml"), "rb") as f:
                tra = ET.fromstring(f.read())
        m = re.search(r"serialNumber=CUIT (\d{11})", subj)
        if not m:
            return 500, fault("ns1:cms.cert.untrusted", "Certificado sin CUIT")
        cuit = m.group(1)
        service = text(tra, "service")
        try:
            gen = datetime.datetime.fromisoformat(text(tra, "header/generationTime"))
            exp = datetime.datetime.fromisoformat(text(tra, "header/expirationTime"))
        except ValueError:
            return 500, fault("ns1:xml.bad", "No se pudo interpretar el XML")
        t = now()
        if gen > t + datetime.timedelta(minutes=10) or gen >= exp:
            return 500, fault("ns1:xml.generationTime.invalid", "generationTime posee formato o dato inválido")
        if exp < t or exp - gen > datetime.timedelta(hours=24):
            return 500, fault("ns1:xml.expirationTime.invalid", "expirationTime posee formato o dato inválido")
        if service != "wsfe":
            return 500, fault("ns1:coe.notAuthorized", "Computador no autorizado a acceder al servicio")
        if st.control().get("ticket") == "vacio":
            return 200, soap('<loginCmsResponse xmlns="%s"><loginCmsReturn></loginCmsReturn></loginCmsResponse>'
                             % NS_WSAA)
        with st.lock:
            old = st.tickets.get((cuit, service))
            if old and old["expires"] > t:
                return 500, fault("ns1:coe.alreadyAuthenticated",
                                  "El CEE ya posee un TA valido para el acceso al WSN solicitado")
            tk = {"token": base64.b64encode(secrets.token_bytes(96)).decode(),
                  "sign": base64.b64encode(secrets.token_bytes(48)).decode(),
                  "expires": t + datetime.timedelta(seconds=st.ttl)}
            st.tickets[(cuit, service)] = tk
            st.tokens[tk["token"]] = {"sign": tk["sign"], "cuit": cuit, "expires": tk["expires"]}
            st.logins += 1
        ta = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?><loginTicketResponse version="1.0"><header>'
              '<source>CN=wsaahomo, O=AFIP, C=AR</source><destination>SERIALNUMBER=CUIT %s</destination>'
              '<uniqueId>%d</uniqueId><generationTime>%s</generationTime><expirationTime>%s</expirationTime>'
              '</header><credentials><token>%s</token><sign>%s</sign></credentials></loginTicketResponse>'
              % (cuit, secrets.randbits(31), t.isoformat(timespec="milliseconds"),
                 tk["expires"].isoformat(timespec="milliseconds"), tk["token"], tk["sign"]))
        return 200, soap('<loginCmsResponse xmlns="%s"><loginCmsReturn>%s</loginCmsReturn></loginCmsResponse>'
                         % (NS_WSAA, escape(ta)))

    # ---- vouchers -------------------------------------------------------------------------
    def vouchers(self, st, op, name):
        hold = False
        if name == "FEDummy":
            result = "<AppServer>OK</AppServer><DbServer>OK</DbServer><AuthServer>OK</AuthServer>"
        else:
            errors = self.auth(st, op)
            if errors:
                result = err_list(errors)
            elif name == "FECompUltimoAutorizado" and st.control().get("ultimo") == "errores":
                result = err_list([(501, "Error interno de base de datos")])
            elif name == "FECompUltimoAutorizado":
                pv, tipo = int(text(op, "PtoVta")), int(text(op, "CbteTipo"))
                with st.lock:
                    numbers = st.vouchers.get(self.key(op, pv, tipo), {})
                last = max([int(n) for n in numbers] or [0])
                result = "<PtoVta>%d</PtoVta><CbteTipo>%d</CbteTipo><CbteNro>%d</CbteNro>" % (pv, tipo, last)
            elif name == "FECAESolicitar" and st.control().get("cae") == "malformado":
                with st.lock:
                    st.save()
                return self.reply(500, fault("soap:Client", "Server was unable to read request. ---> There is an "
                                                            "error in XML document (1, 512)."))
            elif name == "FECAESolicitar" and st.control().get("cae") == "perder":
                with st.lock:
                    st.save()
                self.close_connection = True
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
            elif name == "FECAESolicitar" and st.control().get("cae") == "errores":
                result = err_list([(501, "Error interno de base de datos")])
            elif name == "FECAESolicitar":
                result, hold = self.cae(st, op)
            elif name == "FECompConsultar":
                if st.control().get("consulta") == "ilegible":
                    with st.lock:
                        st.save()
                    return self.reply(200, b'<?xml version="1.0"?><soap:Envelope><soap:Body><FECompConsultarResponse>')
                result = self.consult(st, op)
            elif name.startswith("FEParamGet"):
                result = self.params(op, name)
            else:
                result = err_list([(500, "Operación desconocida")])
        with st.lock:
            st.save()
        self.reply(200, soap('<%sResponse xmlns="%s"><%sResult>%s</%sResult></%sResponse>'
                             % (name, NS_FE, name, result, name, name)), hold)

    def auth(self, st, op):
        token, sign, cuit = text(op, "Auth/Token"), text(op, "Auth/Sign"), text(op, "Auth/Cuit")
        with st.lock:
            tk = st.tokens.get(token)
        if not tk or tk["sign"] != sign:
            return [(600, "ValidacionDeToken: No validaron las firmas digitales")]
        if tk["expires"] < now():
            return [(600, "ValidacionDeToken: token expirado")]
        if tk["cuit"] != cuit:
            return [(600, "ValidacionDeToken: No apareció CUIT en lista de relaciones: %s" % cuit)]
        return []

    @staticmethod
    def key(op, pv, tipo):
        return "%s/%d/%d" % (text(op, "Auth/Cuit"), pv, tipo)

    @staticmethod
    def alicuota_corresponde(a):
        """An AlicIva amount is its rate applied to its base, within the manual's margin: a
        relative error of at most 0.01 % or an absolute one of at most 0.01."""
        tasa = TASAS.get(text(a, "Id"))
        if tasa is None:
            return True  # an unknown rate is 10018's
        try:
            base, importe = Decimal(text(a, "BaseImp") or "0"), Decimal(text(a, "Importe") or "0")
        except InvalidOperation:
            return False
        esperado = base * tasa / 100
        error = abs(importe - esperado)
        return error <= Decimal("0.01") or (esperado != 0 and error / abs(esperado) * 100 <= Decimal("0.01"))

    @staticmethod
    def fechas_servicio(det):
        """The service period and payment due date: all three or none, all three for concepts 2
        and 3, yyyymmdd, the period not reversed and the due date not before the voucher's."""
        obs = []
        desde, hasta, vto = (text(det, n) for n in ("FchServDesde", "FchServHasta", "FchVtoPago"))

        def fecha(valor):
            try:
                return datetime.datetime.strptime(valor, "%Y%m%d").date() if re.fullmatch(r"\d{8}", valor) else None
            except ValueError:
                return None
        if text(det, "Concepto") in ("2", "3") and not (desde and hasta and vto):
            obs.append((10049, "Los campos <FchServDesde>, <FchServHasta>, <FchVtoPago> son obligatorios cuando el "
                               "campo <Concepto> es igual a 2 o 3."))
        if (hasta or vto) and not desde:
            obs.append((10031, "El campo <FchServDesde> es obligatorio si se informa <FchServHasta> y/o "
                               "<FchVtoPago>."))
        if (desde or vto) and not hasta:
            obs.append((10033, "El campo <FchServHasta> es obligatorio si se informa <FchServDesde> y/o "
                               "<FchVtoPago>."))
        if (desde or hasta) and not vto:
            obs.append((10035, "El campo <FchVtoPago> es obligatorio si se informa <FchServDesde> y/o "
                               "<FchServHasta>."))
        if any(v and fecha(v) is None for v in (desde, hasta, vto)):
            obs.append((10049, "Las fechas <FchServDesde>, <FchServHasta>, <FchVtoPago> deben tener el formato "
                               "yyyymmdd."))
        d, h, v = fecha(desde), fecha(hasta), fecha(vto)
        if d and h and d > h:
            obs.append((10032, "El campo <FchServDesde> no puede ser posterior al campo <FchServHasta>."))
        emitido = fecha(text(det, "CbteFch")) or fecha_de_envio()
        if v and v < emitido:
            obs.append((10036, "El campo <FchVtoPago> no puede ser anterior a la fecha del comprobante."))
        return obs

    @staticmethod
    def validate(det, tipo, cuit, last, numbers):
        """What the service refuses in one voucher, with the manual's codes (v4 of the developer
        manual). Margins as the manual gives them: 0.01 absolute."""
        obs = []
        clase = CLASE.get(tipo, "")

        def amount(name):
            try:
                return float(text(det, name) or "0")
            except ValueError:
                return 0.0
        total, conc, neto, opex, trib, imp_iva = (amount(n) for n in
                                                  ("ImpTotal", "ImpTotConc", "ImpNeto", "ImpOpEx", "ImpTrib", "ImpIVA"))
        iva = child(det, "Iva")
        alic = list(iva) if iva is not None else []
        if any(x < 0 for x in (total, conc, neto, opex, trib, imp_iva)):
            obs.append((10065, "El campo 'Importe Total' <ImpTotal>. No puede ser menor a cero (0)."))
        if clase == "C":
            if iva is not None:
                obs.append((10071, "Si el tipo de comprobante es C, el array de IVA no debe informarse."))
            if imp_iva != 0:
                obs.append((10047, "El campo 'Importe de IVA' <ImpIVA>. Para comprobantes tipo C debe ser igual a "
                                   "cero (0)."))
            if conc != 0 or opex != 0:
                obs.append((10043, "El campo 'Importe neto no gravado' <ImpTotConc>. Para comprobantes tipo C debe "
                                   "ser igual a cero (0)."))
            if abs(total - (neto + trib)) > 0.01:
                obs.append((10048, "Para comprobantes tipo C, el campo 'Importe Total' <ImpTotal>, debe ser igual a "
                                   "la suma de ImpNeto + ImpTrib."))
        else:
            if abs(total - (conc + neto + opex + trib + imp_iva)) > 0.01:
                obs.append((10048, "El campo 'Importe Total' <ImpTotal>, debe ser igual a la suma de ImpTotConc + "
                                   "ImpNeto + ImpOpEx + ImpTrib + ImpIVA"))
            if imp_iva > 0 and not alic:
                obs.append((10018, "Si <ImpIVA> es mayor a 0 el objeto <IVA> y <AlicIva> son obligatorios."))
            if neto > 0 and not alic:
                obs.append((10070, "Si el importe neto es mayor a cero, es obligatorio informar el array de iva."))
            for a in alic:
                if text(a, "Id") not in [i for i, _ in TIPOS_IVA]:
                    obs.append((10018, "El campo Id de AlicIva no corresponde a un tipo de IVA valido. "
                                       "Consultar metodo FEParamGetTiposIva."))
            if alic and abs(sum(float(text(a, "Importe") or 0) for a in alic) - imp_iva) > 0.01 * len(alic):
                obs.append((10023, "La suma de los campos <importe> en <IVA> debe ser igual al valor ingresado en "
                                   "ImpIVA."))
            if alic and tipo not in (2, 3, 7, 8, 52, 53) and \
                    abs(sum(float(text(a, "BaseImp") or 0) for a in alic) - neto) > 0.01 * len(alic):
                obs.append((10061, "La suma de los campos <BaseImp> en <AlicIva> debe ser igual al valor ingresado "
                                   "en ImpNeto."))
            if tipo not in (2, 3, 7, 8, 52, 53):
                for a in alic:
                    if not Handler.alicuota_corresponde(a):
                        obs.append((10051, "Los importes informados en AlicIVA se deben corresponder según el tipo "
                                           "de iva seleccionado."))
                        break
        # the receiver's document
        doc_tipo, doc_nro = text(det, "DocTipo"), text(det, "DocNro")
        if clase in ("A", "M") and (doc_tipo != "80" or not cuit_valida(doc_nro)):
            obs.append((10013, "Para comprobantes clase A y M el campo DocTipo debe ser igual a 80 (CUIT) y DocNro "
                               "una CUIT valida."))
        elif doc_tipo not in [d for d, _ in TIPOS_DOC]:
            obs.append((10015, "El campo DocTipo debe ser uno de los devueltos por FEParamGetTiposDoc."))
        elif doc_tipo == "99" and (int(doc_nro or "0") != 0 or total >= MONTO_CONSUMIDOR):
            obs.append((10015, "Si el campo DocTipo es igual a 99, el campo DocNro debera ser cero, y el importe "
                               "menor al monto de la RG 4444."))
        elif doc_tipo == "80" and not cuit_valida(doc_nro):
            obs.append((10015, "El campo DocNro no es una CUIT valida."))
        elif doc_tipo == "96" and not (1000000 <= int(doc_nro or "0") <= 99999999):
            obs.append((10015, "El campo DocNro no es un DNI valido."))
        if doc_nro == cuit:
            obs.append((10069, "El N° de documento del receptor del comprobante no puede ser igual al del emisor."))
        # the vouchers a note corrects
        asoc = child(det, "CbtesAsoc")
        rows = list(asoc) if asoc is not None else []
        if tipo in NOTAS and not rows:
            obs.append((10197, "Si el comprobante es Debito o Credito, enviar estructura CbteAsoc o PeriodoAsoc."))
        for a in rows:
            t = int(text(a, "Tipo") or "0")
            if t not in ASOCIABLES.get(tipo, ()):
                obs.append((10040, "El tipo de comprobante asociado no corresponde al tipo de comprobante a "
                                   "autorizar."))
            if not 0 < int(text(a, "PtoVta") or "0") < 99999:
                obs.append((10058, "De enviarse el tag CbteAsoc debe enviarse PtoVta > a 0 y < a 99999"))
            if not 0 < int(text(a, "Nro") or "0") < 99999999:
                obs.append((10059, "De enviarse el tag CbteAsoc debe enviarse Nro > a 0 y < a 99999999"))
            if text(a, "Cuit") and text(a, "Cuit") != cuit:
                # the manual names it for the MiPyMEs vouchers; held here for every note
                obs.append((1452, "El CUIT del emisor del comprobante asociado debe coincidir con el CUIT del emisor "
                                  "del comprobante a autorizar."))
        obs += Handler.fechas_servicio(det)
        # the date: N-5..N+5 for products, N-10..N+10 otherwise, not before the last voucher's
        fch = text(det, "CbteFch")
        if fch:
            try:
                d = datetime.datetime.strptime(fch, "%Y%m%d").date()
            except ValueError:
                d = None
            hoy = fecha_de_envio()
            dias = 5 if text(det, "Concepto") == "1" else 10
            anterior = numbers.get(str(last), {}).get("fecha", "")
            if d is None or abs((d - hoy).days) > dias or (anterior and fch < anterior):
                obs.append((10016, "El campo <CbteFch> debe estar comprendido en el rango N-%d y N+%d siendo N la "
                                   "fecha de envio del pedido, y no ser anterior al del ultimo comprobante." % (dias, dias)))
        return obs

    def cae(self, st, op):
        req = child(op, "FeCAEReq")
        pv, tipo = int(text(req, "FeCabReq/PtoVta")), int(text(req, "FeCabReq/CbteTipo"))
        det = child(child(req, "FeDetReq"), "FECAEDetRequest")
        desde = int(text(det, "CbteDesde"))
        ctl = st.control()
        obs = []
        k = self.key(op, pv, tipo)
        with st.lock:
            numbers = st.vouchers.setdefault(k, {})
            last = max([int(n) for n in numbers] or [0])
        if desde != last + 1:
            obs.append((10016, "El numero o fecha del comprobante no se corresponde con el proximo a autorizar. "
                               "Consultar metodo FECompUltimoAutorizado."))
        obs += self.validate(det, tipo, text(op, "Auth/Cuit"), last, numbers)
        cond = text(det, "CondicionIVAReceptorId")
        if not cond:
            obs.append((10246, "Campo Condicion Frente al IVA del receptor es obligatorio conforme lo reglamentado "
                               "por la Resolución General N° 5616. Para mas información consular método "
                               "FEParamGetCondicionIvaReceptor."))
        elif not any(c == cond and CLASE.get(tipo, "") in cls.split("/") for c, _, cls in CONDICIONES):
            obs.append((10243, "El campo Condicion Frente al IVA del receptor no es valido para la clase de "
                               "comprobante informado."))
        if not obs and ctl.get("cae") == "rechazar":
            obs.append((10015, "El documento del receptor no es valido."))
        with st.lock:
            st.requests.append({"clave": k, "campos": fields(det), "observaciones": [c for c, _ in obs]})
        events = "<Events><Evt><Code>51</Code><Msg>Aviso de prueba</Msg></Evt></Events>" if ctl.get("evento") else ""
        fch = text(det, "CbteFch") or now().strftime("%Y%m%d")
        if obs:
            res, cae, vto = "R", "", ""
        elif ctl.get("cae") == "sincae":
            res, cae, vto = "A", "", ""
        else:
            res = "A"
            with st.lock:
                st.next_cae += 1
                cae = str(st.next_cae)
                vto = (datetime.datetime.strptime(fch, "%Y%m%d") + datetime.timedelta(days=10)).strftime("%Y%m%d")
                numbers[str(desde)] = {"cae": cae, "vto": vto, "fecha": fch, "total": text(det, "ImpTotal"),
                                       "doctipo": text(det, "DocTipo"), "docnro": text(det, "DocNro"),
                                       "concepto": text(det, "Concepto"), "condicion": cond}
        obs_xml = ""
        if obs:
            obs_xml = "<Observaciones>%s</Observaciones>" % "".join(
                "<Obs><Code>%d</Code><Msg>%s</Msg></Obs>" % (c, escape(m)) for c, m in obs)
        result = ("<FeCabResp><Cuit>%s</Cuit><PtoVta>%d</PtoVta><CbteTipo>%d</CbteTipo><FchProceso>%s</FchProceso>"
                  "<CantReg>1</CantReg><Resultado>%s</Resultado><Reproceso>N</Reproceso></FeCabResp>"
                  "<FeDetResp><FECAEDetResponse><Concepto>%s</Concepto><DocTipo>%s</DocTipo><DocNro>%s</DocNro>"
                  "<CbteDesde>%d</CbteDesde><CbteHasta>%d</CbteHasta><CbteFch>%s</CbteFch><Resultado>%s</Resultado>"
                  "%s<CAE>%s</CAE><CAEFchVto>%s</CAEFchVto></FECAEDetResponse></FeDetResp>%s"
                  % (text(op, "Auth/Cuit"), pv, tipo, now().strftime("%Y%m%d%H%M%S"), res, text(det, "Concepto"),
                     text(det, "DocTipo"), text(det, "DocNro"), desde, desde, fch, res, obs_xml, cae, vto, events))
        return result, ctl.get("cae") == "demorar" and res == "A"

    def consult(self, st, op):
        req = child(op, "FeCompConsReq")
        pv, tipo, nro = int(text(req, "PtoVta")), int(text(req, "CbteTipo")), text(req, "CbteNro")
        with st.lock:
            v = st.vouchers.get(self.key(op, pv, tipo), {}).get(str(int(nro)))
        if not v:
            return err_list([(602, "No existen datos en nuestros registros para los parametros ingresados.")])
        cae = v["cae"]
        if st.control().get("consulta") == "distinta":
            cae = str(int(cae) + 500000)
        return ("<ResultGet><Concepto>%s</Concepto><DocTipo>%s</DocTipo><DocNro>%s</DocNro><CbteDesde>%s</CbteDesde>"
                "<CbteHasta>%s</CbteHasta><CbteFch>%s</CbteFch><ImpTotal>%s</ImpTotal><MonId>PES</MonId>"
                "<Resultado>A</Resultado><CodAutorizacion>%s</CodAutorizacion><EmisionTipo>CAE</EmisionTipo>"
                "<FchVto>%s</FchVto><FchProceso>%s</FchProceso><PtoVta>%d</PtoVta><CbteTipo>%d</CbteTipo></ResultGet>"
                % (v["concepto"], v["doctipo"], v["docnro"], nro, nro, v["fecha"], v["total"], cae, v["vto"],
                   now().strftime("%Y%m%d%H%M%S"), pv, tipo))

    def params(self, op, name):
        if name == "FEParamGetTiposIva":
            rows = "".join("<IvaTipo><Id>%s</Id><Desc>%s</Desc><FchDesde>20130301</FchDesde><FchHasta>NULL</FchHasta>"
                           "</IvaTipo>" % r for r in TIPOS_IVA)
        elif name == "FEParamGetTiposCbte":
            rows = "".join("<CbteTipo><Id>%s</Id><Desc>%s</Desc><FchDesde>20100917</FchDesde><FchHasta>NULL"
                           "</FchHasta></CbteTipo>" % (i, escape(d)) for i, d in TIPOS_CBTE)
        elif name == "FEParamGetTiposDoc":
            rows = "".join("<DocTipo><Id>%s</Id><Desc>%s</Desc><FchDesde>20080725</FchDesde><FchHasta>NULL"
                           "</FchHasta></DocTipo>" % r for r in TIPOS_DOC)
        elif name == "FEParamGetCondicionIvaReceptor":
            clase = text(op, "ClaseCmp")
            rows = "".join("<CondicionIvaReceptor><Id>%s</Id><Desc>%s</Desc><Cmp_Clase>%s</Cmp_Clase>"
                           "</CondicionIvaReceptor>" % r for r in CONDICIONES if not clase or clase in r[2].split("/"))
        else:
            return err_list([(500, "Operación desconocida")])
        return "<ResultGet>%s</ResultGet>" % rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--ca", required=True)
    ap.add_argument("--folder", required=True)
    ap.add_argument("--xsd-dir", required=True)
    ap.add_argument("--ttl", type=int, default=43200)
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.estado = Estado(args.folder, args.ttl)
    server.ca = args.ca
    server.esquemas = Esquemas(args.xsd_dir)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    port = server.socket.getsockname()[1]

    def stop(*_):
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)

    def watch_stdin():
        # orders from the test; the test process died or closed our input: stop as well
        st = server.estado
        try:
            for line in sys.stdin:
                order = line.strip()
                with st.lock:
                    if order == "SOLTAR":
                        st.releases += 1
                        st.released.notify_all()
                    elif order == "CORTAR":
                        st.cuts += 1
                        st.released.notify_all()
                    elif order == "VENCER":
                        t = now()
                        for tk in list(st.tickets.values()) + list(st.tokens.values()):
                            tk["expires"] = min(tk["expires"], t)
                print("OK", flush=True)
        finally:
            os.kill(os.getpid(), signal.SIGTERM)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT %d" % port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
