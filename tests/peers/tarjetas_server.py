#!/usr/bin/env python3
"""Stand-in of the Visa card processor for the tests.

Reads a presentation file of 100-character records (header "0", details "1", trailer "9"),
checks every record's length, the closing "*", and the trailer's count and total against the
details, and writes the processor's return file: a header line, one 224-character detail per
debit (amount at 63-77, customer code at 105-109, status at 130, response code at 131-132,
response text at 133-161, new card number at 209-224) and a trailer.

    tarjetas_server.py PRESENTACION RETORNO [--rechazar COD,COD] [--tarjeta-nueva COD=NUMERO]

Codes are the five digits the processor sees (a hand debit keeps its 9 form). Exit status 2 and
a message on stderr when the presentation is malformed.
"""
import argparse
import sys


def fallar(msg):
    print(msg, file=sys.stderr)
    sys.exit(2)


def leer(ruta):
    datos = open(ruta, 'rb').read()
    if not datos.endswith(b'\r\n'):
        fallar('el archivo no termina en CR LF')
    lineas = datos[:-2].split(b'\r\n')
    regs = [l.decode('cp1252') for l in lineas]
    for i, r in enumerate(regs, 1):
        if len(r) != 100:
            fallar('registro %d: %d caracteres' % (i, len(r)))
        if r[99] != '*':
            fallar('registro %d: sin "*" final' % i)
    if not regs or regs[0][0] != '0' or regs[-1][0] != '9':
        fallar('falta el encabezado o el pie')
    det = [r for r in regs[1:-1]]
    if any(r[0] != '1' for r in det):
        fallar('registro de detalle sin tipo 1')
    total = sum(int(r[40:55]) for r in det)
    pie = regs[-1]
    if int(pie[41:48]) != len(det):
        fallar('cantidad del pie %s, detalles %d' % (pie[41:48], len(det)))
    if int(pie[48:63]) != total:
        fallar('total del pie %s, detalles %d' % (pie[48:63], total))
    return regs[0], det


def main():
    p = argparse.ArgumentParser()
    p.add_argument('presentacion')
    p.add_argument('retorno')
    p.add_argument('--rechazar', default='')
    p.add_argument('--tarjeta-nueva', default='')
    a = p.parse_args()
    rechazar = {c.strip().zfill(5) for c in a.rechazar.split(',') if c.strip()}
    nueva = {}
    if a.tarjeta_nueva:
        cod, num = a.tarjeta_nueva.split('=')
        nueva[cod.strip().zfill(5)] = num.strip()
    cab, det = leer(a.presentacion)
    out = ['0RDVISA' + cab[9:19] + cab[29:37] + ' ' * 200]
    for r in det:
        tarjeta = r[1:17]
        importe = r[40:55]
        cod = r[55:70][-5:]
        if cod in rechazar:
            estado, ce, texto = 'R', '51', 'FONDOS INSUFICIENTES'
        else:
            estado, ce, texto = 'A', '00', 'APROBADO'
        linea = ('1' + ' ' * 25 + tarjeta + ' ' * 20 + importe + ' ' * 27 + cod + ' ' * 20 + estado + ce
                 + texto.ljust(29) + ' ' * 47 + nueva.get(cod, '0' * 16).ljust(16))
        assert len(linea) == 224, len(linea)
        out.append(linea)
    out.append('9' + str(len(det)).zfill(7) + ' ' * 100)
    with open(a.retorno, 'wb') as f:
        f.write(''.join(l + '\r\n' for l in out).encode('cp1252'))


if __name__ == '__main__':
    main()
