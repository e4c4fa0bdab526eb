#!/usr/bin/python3
"""A telemetry web service written with spyne (Debian's python3-spyne), so the
client's envelopes are read by a SOAP stack we did not write.

usage: spyne_telemetry_server.py RECORD_FILE [PORT]
Prints the port it listens on (127.0.0.1; PORT, or a free one when absent or
0) and serves until killed. Every call appends one JSON line
{"time": ..., "operation": ..., "args": [...]} to RECORD_FILE.
"""
import json
import logging
import sys
import time
from wsgiref.simple_server import make_server, WSGIRequestHandler

from spyne import Application, Boolean, ServiceBase, Unicode, rpc
from spyne.protocol.soap import Soap11
from spyne.server.wsgi import WsgiApplication

RECORD_FILE = sys.argv[1]

def record(operation, args):
    with open(RECORD_FILE, "a", encoding="utf-8") as f:
        f.write(json.dumps({"time": time.strftime("%Y-%m-%dT%H:%M:%S"), "operation": operation, "args": list(args)},
                           ensure_ascii=False) + "\n")


class IDmRestovo(ServiceBase):
    @rpc(Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, _returns=Boolean)
    def RegisterSystemLog(ctx, authkey, idproduto, macadress, usuario, owner, os, chipset, nb, ultimaacao, sysversion, log, protocolo, clientenome, clientecpf, status, cidade, estado, ip, cpu, memoria, disco_capacidade, disco_free, Grupo, Modelo, aIdFeedBack, aTextFeedBack, aFbProblemSolved):
        record("RegisterSystemLog", [authkey, idproduto, macadress, usuario, owner, os, chipset, nb, ultimaacao, sysversion, log, protocolo, clientenome, clientecpf, status, cidade, estado, ip, cpu, memoria, disco_capacidade, disco_free, Grupo, Modelo, aIdFeedBack, aTextFeedBack, aFbProblemSolved])
        return True

    @rpc(Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, Unicode, _returns=Boolean)
    def RegisterAtLog(ctx, authkey, nomefantasia, cnpj, protocolo, clientecpf, clientenome, datacompra, assuntoemail, tituloemail, emailcliente, pathnf):
        record("RegisterAtLog", [authkey, nomefantasia, cnpj, protocolo, clientecpf, clientenome, datacompra, assuntoemail, tituloemail, emailcliente, pathnf])
        return True


class QuietHandler(WSGIRequestHandler):
    def log_message(self, *args):
        pass


def end_with_the_suite():
    """A suite stopped by a sanitizer never stops its server: end with it."""
    import ctypes
    import signal
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def main():
    end_with_the_suite()
    logging.basicConfig(level=logging.ERROR)
    app = Application([IDmRestovo], tns="urn:idmserver-IDmRestovo",
                      in_protocol=Soap11(validator="soft"), out_protocol=Soap11())
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    server = make_server("127.0.0.1", port, WsgiApplication(app), handler_class=QuietHandler)
    print(server.server_port, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
