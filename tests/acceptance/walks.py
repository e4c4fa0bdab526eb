#!/usr/bin/python3
# The acceptance walks: each starts the real wizard with scripts/run.sh on
# the stand-in and the device lab, goes through it as a person would (by
# the controls' roles and names in the accessibility tree) to its end, and
# checks what the run left: the screens' texts, the protocol number, the
# telemetry record, the operation-log row, the lab's tools.log and the tool
# processes.
#
#   tests/acceptance/walks.py [walk ...]      all walks when none is named
#
# Run it through scripts/acceptance.sh (display, session bus, accessibility).
# Walks named in tests/acceptance/known-failing (or RESTOVO_ACCEPTANCE_KNOWN_FAILING,
# comma-separated) may fail without failing the run; RESTOVO_ACCEPTANCE_STRICT=1
# holds them to the same bar as the others.
import os
import re
import shutil
import subprocess
import signal
import sys
import threading
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pyatspi  # noqa: E402
from harness import REPO, Session, WalkFailed, fold, protocol_in  # noqa: E402

SCALE = float(os.environ.get("RESTOVO_ACCEPTANCE_SCALE", "40"))

# RegisterSystemLog's arguments, by position.
ARG_LAST_ACTION, ARG_LOG, ARG_PROTOCOL, ARG_STATUS = 8, 10, 11, 14

ERRO_RECUPERACAO = "Houve um erro no processo de recuperação"
# The success screen's two titles: the ordinary one and the reboot panel's (Qualcomm).
SUCESSOS = ("Recuperação concluída", "Regravação feita com sucesso !!!")


class Result:
    def __init__(self, walk):
        self.walk = walk
        self.end = "-"
        self.code = "-"
        self.telemetry = "-"
        self.seconds = 0.0
        self.failed = []  # failed checks, in order
        self.shot = ""


def arg(call, index):
    """A RegisterSystemLog argument as the program meant it: the service
    receives every text but the key in single quotes, inner quotes doubled."""
    v = call["args"][index] or ""
    if len(v) >= 2 and v[0] == v[-1] == "'":
        v = v[1:-1].replace("''", "'")
    return v


def check(result, ok, what):
    if not ok:
        result.failed.append(what)
    return ok


# -- the steps every walk shares ----------------------------------------------


def to_menu(s):
    """Past the customer-data screen a first run shows, to the family menu."""
    first = s.wait_for(lambda: s.find("push button", "TABLET", wait=0) and "menu"
                       or s.find("push button", "Pular", wait=0) and "dados", 90, "o menu ou a tela de dados")
    if first == "dados":
        s.press("Pular")
    s.find("push button", "TABLET", wait=60)


def choose_product(s, family, group, model):
    to_menu(s)
    s.press(family)
    # Before the device choice: what happened to the product (first choice
    # of a run), then the battery warning.
    for _ in range(6):
        step = s.wait_for(
            lambda: (s.field("Selecione seu dispositivo", wait=0) and "escolha")
            or (s.find("radio button", "Não Liga", wait=0) and "motivo")
            or (s.find("label", "ATENÇÃO", wait=0) and s.find("push button", "Prosseguir", wait=0) and "bateria"),
            90, "a escolha do dispositivo")
        if step == "escolha":
            break
        if step == "motivo":
            s.press("Não Liga", role="radio button")
            s.press("Prosseguir")
            s.wait_for(lambda: not s.find("radio button", "Não Liga", wait=0), 20, "o fim da pergunta do motivo")
        else:
            s.press("Prosseguir")
            s.wait_for(lambda: not s.find("label", "ATENÇÃO", wait=0), 20, "o fim do aviso de bateria")
    s.choose("Selecione seu dispositivo", group)
    if model:
        s.choose("Selecione o modelo", model)
    s.press("PROSSEGUIR")


# What the program asks of the person holding the device.
PLUG_ASKS = ("aguardando detecção", "aguardando conexão", "plugue no computador", "plugue o dispositivo ao computador",
             "conecte o cabo no dispositivo")
UNPLUG_ASKS = ("favor desplugar", "desconectar do computador para continuar",
               "desconecte o dispositivo do computador, para prosseguir")


def rewrite_until_end(s, plug, timeout=900, stop_at=()):
    """Answers the rewrite screens until an end shows: AVANÇAR on the
    instruction screens, OK on information boxes, the device plugged when
    the program asks for it and unplugged when it asks that. Returns the
    end text seen."""
    plugged = False
    ends = tuple(stop_at) + SUCESSOS + (ERRO_RECUPERACAO, "Dispositivo não encontrado", "Firmware não regravado",
                                        "Não foi possível detectar uma porta")
    deadline = time.time() + timeout
    while time.time() < deadline:
        texts = s.record()
        joined = fold(" | ".join(texts))
        for e in ends:
            if fold(e) in joined:
                return e
        if plugged and any(a in joined for a in UNPLUG_ASKS):
            s.lab("unplug")
            plugged = False
        elif plug and not plugged and not any(a in joined for a in UNPLUG_ASKS) and any(a in joined for a in PLUG_ASKS):
            s.lab("plug", plug)
            plugged = True
        if s.press_first("PROSSEGUIR", "AVANÇAR", "CONTINUAR", "OK"):
            # An end that came up between the look above and the press: its
            # OK is what was pressed, so the end is gone from the screen now.
            pressed_on = fold(" | ".join(s.last_texts))
            for e in ends:
                if fold(e) in pressed_on:
                    return e
        if not s.running():
            raise WalkFailed("o programa terminou antes de um fim de regravação")
        time.sleep(0.5)
    raise WalkFailed("nenhum fim de regravação em %d s" % timeout)


def answer_ends(s):
    """From a rewrite's end to the protocol screen: FINALIZAR or OK, then the
    problem-solved question. Returns the protocol parts."""
    for _ in range(120):
        texts = s.record()
        p = protocol_in(texts)
        if p and s.find("push button", "Sair", wait=0):
            return p
        if any(fold("O seu problema foi resolvido") in fold(t) for t in texts):
            # "Sim" comes chosen; the question's own "Sair" leads on to the protocol.
            s.press_if_there("Sair")
            time.sleep(0.5)
            continue
        for button, role in (("FINALIZAR", "push button"), ("OK", "push button"), ("Sim", "push button")):
            if s.find(role, button, wait=0):
                s.press_if_there(button, role)
                break
        if not s.running():
            raise WalkFailed("o programa terminou antes da tela do protocolo")
        time.sleep(0.5)
    raise WalkFailed("a tela do protocolo não apareceu")


def check_run(s, r, protocol, success, status_text):
    """The shared checks of a finished repair."""
    r.code = "%s/%s" % (protocol["status"], protocol["error"])
    want_status = "01" if success else None
    if want_status:
        check(r, protocol["status"] == want_status, "status do protocolo %s (esperado %s)" % (protocol["status"], want_status))
        check(r, protocol["error"] == "000", "código de erro do protocolo %s (esperado 000)" % protocol["error"])
    else:
        check(r, protocol["status"] != "01" or protocol["error"] != "000", "protocolo de sucesso numa falha")
    now = time.strftime("%H:%M")
    shown = protocol["time"][:2] + ":" + protocol["time"][2:4]
    check(r, abs(minutes(shown) - minutes(now)) <= 2, "hora do protocolo %s longe da hora real %s" % (shown, now))

    calls = s.wait_for(lambda: [c for c in s.telemetry() if arg(c, ARG_PROTOCOL) == protocol["text"]], 30,
                       "telemetria", fail=False) or []
    if check(r, bool(calls), "nenhum registro de telemetria com o protocolo %s" % protocol["text"]):
        last = calls[-1]
        r.telemetry = arg(last, ARG_STATUS)
        check(r, fold(status_text) in fold(r.telemetry),
              "status da telemetria \"%s\" (esperado \"%s\")" % (r.telemetry, status_text))
        times = [t for t in re.findall(r"\d{2}/\d{2}/\d{4} (\d{2}:\d{2}):\d{2}", arg(last, ARG_LOG))]
        late = [t for t in times if abs(minutes(t) - minutes(now)) > 2]
        check(r, not late, "horas do histórico da telemetria fora da hora real: %s" % ", ".join(late[:3]))

    rows = [row for row in s.operation_log() if protocol["text"] in str(row.get("protocolo", row.get("Protocolo", "")))]
    if check(r, bool(rows), "nenhuma linha no registro de operações com o protocolo"):
        row = {k.lower(): v for k, v in rows[-1].items()}
        check(r, fold(status_text) in fold(str(row.get("status", ""))),
              "status no registro de operações \"%s\"" % row.get("status"))

    log = s.tools_log()
    if success:
        check(r, "recusado" not in log.lower(), "o tools.log do laboratório tem \"recusado\"")
        check(r, bool(log.strip()), "nenhuma ferramenta foi chamada (tools.log vazio)")


def minutes(hhmm):
    h, m = hhmm.split(":")[:2]
    v = int(h) * 60 + int(m)
    return v


def finish(s, r, end_button="Sair"):
    r.shot = s.screenshot(r.walk)
    s.press(end_button)
    gone = s.wait_for(lambda: not s.running(), 60, "o fim do programa", fail=False)
    check(r, bool(gone), "o programa não terminou depois de \"%s\"" % end_button)
    left = s.tool_processes()
    check(r, not left, "ferramentas ainda em execução: %s" % ", ".join(left))


# -- the walks -------------------------------------------------------------------

TAB10 = ("TABLET", "TABLET BELMORA TAB 10", "Tab 10 4G")


def walk_tablet_mtk_success(s, r):
    s.lab("scenario", "mediatek", "success")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end == "Recuperação concluída", "fim \"%s\" (esperado \"Recuperação concluída\")" % r.end)
    p = answer_ends(s)
    check_run(s, r, p, success=True, status_text="firmware regravado com sucesso")
    finish(s, r)


def walk_tablet_mtk_tool_fails(s, r):
    s.lab("scenario", "mediatek", "early-exit")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end in (ERRO_RECUPERACAO, "Firmware não regravado"),
          "fim \"%s\" (esperado \"%s\")" % (r.end, ERRO_RECUPERACAO))
    p = answer_ends(s)
    check_run(s, r, p, success=False, status_text="Firmware não regravado")
    finish(s, r)


def walk_back_to_start(s, r):
    """A failed repair, "Voltar ao início", then a second repair that still
    reaches the stand-in and the lab."""
    s.lab("scenario", "mediatek", "early-exit")
    choose_product(s, *TAB10)
    rewrite_until_end(s, "mtk-preloader")
    first = answer_ends(s)
    pid = s.pid
    s.screenshot(r.walk + "-1")
    s.lab("unplug")
    s.press("Voltar ao início")
    s.reattach()
    check(r, s.running(), "scripts/run.sh terminou com o reinício do programa")
    check(r, s.app.get_process_id() == pid, "o programa reiniciou em outro processo")
    s.lab("scenario", "mediatek", "success")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end == "Recuperação concluída", "segundo reparo: fim \"%s\"" % r.end)
    p = answer_ends(s)
    check(r, p["text"] != first["text"], "o segundo reparo repetiu o protocolo do primeiro")
    check_run(s, r, p, success=True, status_text="firmware regravado com sucesso")
    finish(s, r)


def walk_not_plugged(s, r):
    """The device never comes: the wait ends as "not found" ("002")."""
    s.lab("scenario", "mediatek", "success")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, None)
    check(r, r.end == "Dispositivo não encontrado", "fim \"%s\" (esperado \"Dispositivo não encontrado\")" % r.end)
    p = answer_ends(s)
    check_run(s, r, p, success=False, status_text="Dispositivo não encontrado para regravação")
    check(r, p["error"] == "002", "código de erro %s (esperado 002)" % p["error"])
    finish(s, r)


def walk_tool_hangs(s, r):
    """A tool that never ends is stopped at the flow's limit: a failure, and
    no tool left running."""
    s.lab("scenario", "mediatek", "hang")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end not in SUCESSOS, "sucesso com a ferramenta travada")
    p = answer_ends(s)
    check_run(s, r, p, success=False, status_text="Firmware não regravado")
    finish(s, r)


def walk_escape_while_writing(s, r):
    """Esc on the writing screen asks first; yes ends the run as cancelled
    ("007") with the tool stopped."""
    s.lab("scenario", "mediatek", "hang")
    choose_product(s, *TAB10)
    seen = rewrite_until_end(s, "mtk-preloader", stop_at=("Recuperando Dispositivo",))
    check(r, seen == "Recuperando Dispositivo", "a regravação não começou (%s)" % seen)
    s.key("Escape")
    s.wait_text("Deseja realmente cancelar", timeout=30)
    s.press("SIM")
    p = answer_ends(s)
    r.end = "cancelada com Esc"
    check_run(s, r, p, success=False, status_text="regravação cancelada pelo usuário")
    check(r, p["error"] == "007", "código de erro %s (esperado 007)" % p["error"])
    finish(s, r)


def walk_customization(s, r):
    """A model's media and apps pushed over adb: the device asked for with
    USB debugging, then authorised; the transfer's success, then the protocol
    (operation "16")."""
    to_menu(s)
    s.press("CUSTOMIZAÇÃO")
    s.choose("Selecione seu dispositivo", "TAB 10 WI-FI")
    s.press("Prosseguir")
    s.wait_text("depuração USB", timeout=120)
    s.lab("plug", "android")
    s.lab("adb", "unauthorized")
    s.wait_text("Sempre permitir", timeout=60)
    s.lab("adb", "device")
    s.wait_text("Transferencia feita com sucesso!", timeout=180)
    r.end = "Transferencia feita com sucesso!"
    # The screen's own "Fechar", not the window's (which comes first in the tree).
    closes = [n for n in s.nodes() if n.role == "push button" and n.name == "Fechar"]
    closes[-1].acc.queryAction().doAction(0)
    p = answer_ends(s)
    r.code = "%s/%s" % (p["status"], p["error"])
    check(r, (p["status"], p["operation"], p["error"]) == ("01", "16", "000"), "protocolo %s" % p["text"])
    pictures = os.path.join(s.lab_root, "android", "storage", "sdcard", "Pictures")
    got = os.listdir(pictures) if os.path.isdir(pictures) else []
    check(r, "papel-de-parede-TB1000W.png" in got, "o papel de parede não chegou ao aparelho (%s)" % ", ".join(got))
    calls = [c for c in s.telemetry() if arg(c, ARG_PROTOCOL) == p["text"]]
    if check(r, bool(calls), "nenhum registro de telemetria com o protocolo %s" % p["text"]):
        r.telemetry = arg(calls[-1], ARG_STATUS)
    finish(s, r)


# A collection point as the demo would register it: a trade name of ten or
# more letters and a CNPJ with good check digits; its customer likewise.
POSTO = ("Assistência Centro Norte", "11222333000181")
CLIENTE = ("Maria d'Ajuda Souza", "52998224725", "10/03/2026", "maria@example.com")


def walk_collection_point(s, r):
    """The point switched on with its shortcut, registered, and one repair
    served under its name: the customer's data asked at the end, sent with
    the protocol."""
    to_menu(s)
    s.key_combo("<Control><Alt>a")
    s.wait_text("Posto de coleta ativado com sucesso", timeout=30)
    s.press("OK")
    s.restart()
    s.wait_text("Entre com seus dados", timeout=90)
    s.type_into("Nome Fantasia", POSTO[0])
    s.type_into("CNPJ (somente números)", POSTO[1])
    s.press("Continuar")
    s.wait_text("Sucesso, posto cadastrado", timeout=30)
    s.press("OK")
    s.restart()
    # Registered: straight to the menu, under the point's name.
    s.find("push button", "TABLET", wait=90)
    check(r, s.find("label", POSTO[0], wait=5) is not None, "o nome do posto não aparece na janela")
    s.lab("scenario", "mediatek", "success")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end == "Recuperação concluída", "fim \"%s\"" % r.end)
    for _ in range(60):
        if s.find("label", "Entre com os dados do Cliente", wait=0):
            break
        if protocol_in(s.record()):
            raise WalkFailed("o protocolo apareceu sem pedir os dados do cliente")
        s.press_first("FINALIZAR", "OK")
        time.sleep(0.5)
    s.type_into("Nome do Cliente", CLIENTE[0])
    s.type_into("CPF (somente números)", CLIENTE[1])
    s.type_into("Data Compra", CLIENTE[2])
    s.type_into("E-mail Cliente", CLIENTE[3])
    nota = os.path.join(s.tmp, "nota-fiscal.jpg")
    with open(nota, "wb") as f:
        f.write(b"\xff\xd8\xff\xe0nota")
    s.press("Foto da nota fiscal")
    # Qt's own file dialog: its file-name edit, then its accept button.
    def file_name_edit():
        # In Qt's own file dialog: the one editable line that is no list's.
        if not s.find("label", "File name:", wait=0) and not s.find("label", "Nome do arquivo:", wait=0):
            return None
        return next((n for n in s.nodes() if n.role == "text" and n.acc.parent.getRoleName() != "combo box"
                     and n.acc.getState().contains(pyatspi.STATE_EDITABLE)), None)

    name_edit = s.wait_for(file_name_edit, 30, "o campo de nome do arquivo")
    name_edit.acc.queryEditableText().setTextContents(nota)
    s.key("Return")
    s.press("Continuar")
    p = answer_ends(s)
    check_run(s, r, p, success=True, status_text="firmware regravado com sucesso")
    calls = [c for c in s.telemetry() if arg(c, ARG_PROTOCOL) == p["text"]]
    if calls:
        check(r, (arg(calls[-1], 12), arg(calls[-1], 13)) == POSTO,
              "o registro do reparo não leva o posto (%s, %s)" % (arg(calls[-1], 12), arg(calls[-1], 13)))
    at = s.wait_for(lambda: s.telemetry("RegisterAtLog"), 30, "", fail=False) or []
    if check(r, len(at) == 1, "%d registros do posto (esperado 1)" % len(at)):
        sent = [arg(at[0], i) for i in range(1, 7)]
        check(r, sent == [POSTO[0], POSTO[1], p["text"], CLIENTE[1], CLIENTE[0], CLIENTE[2]],
              "registro do posto: %s" % sent)
    finish(s, r)


def prepare_self_update(s):
    # The program runs from a copy with its updater beside it, so what the
    # updater installs lands in the walk's folder, not in the build; the
    # stand-in publishes a newer program.
    prog = os.path.join(s.tmp, "programa")
    os.makedirs(prog, exist_ok=True)
    for name in ("restovo", "updater"):
        shutil.copy2(os.path.join(REPO, "build", "src", name), prog)
    s.env["RESTOVO_BIN"] = os.path.join(prog, "restovo")
    s.env["RESTOVO_STANDIN_NEW_VERSION"] = "1"


def walk_self_update(s, r):
    """A newer program published: the update screen fetches only the
    program's package, the program ends, the updater installs the package
    beside the program and starts it again."""
    prog = os.path.dirname(s.env["RESTOVO_BIN"])
    # The package is small: the update screen may come and go between two
    # looks at the screen, so what it left is what the walk checks.
    gone = s.wait_for(lambda: s.record() is not None and not s.running(), 90, "", fail=False)
    steps = [t for t in s.seen if t.startswith("Etapa")]
    check(r, all(t.endswith("/1") for t in steps), "etapas da atualização %s (esperado um pacote)" % steps)
    check(r, bool(gone), "o programa não terminou depois de baixar a atualização")
    log_path = os.path.join(s.home, "update", "updater.log")
    log = s.wait_for(lambda: "programa iniciado" in open(log_path, encoding="utf-8").read()
                     and open(log_path, encoding="utf-8").read(), 60, "", fail=False) or ""
    check(r, "instalados: restovo.bak" in log, "o atualizador não instalou o pacote do programa: %s"
          % " / ".join(log.strip().splitlines()[-3:]))
    check(r, os.path.exists(os.path.join(prog, "novidades.txt")), "o pacote novo não chegou à pasta do programa")
    # The program again, started by the updater (outside scripts/run.sh).
    again = s.wait_for(lambda: [p for p in s.programs_running(s.env["RESTOVO_BIN"])], 60, "", fail=False)
    r.end = "atualizado e reiniciado" if again else "atualizado"
    check(r, bool(again), "o atualizador não iniciou o programa de novo")
    for pid in again or []:
        os.kill(pid, signal.SIGTERM)


walk_self_update.prepare = prepare_self_update
walk_self_update.window = False  # the update may end the run before the window is read


# Every rewrite row of the demo catalogue: (walk, family button, group,
# model, the device the lab plugs, the lab's tool family).
REWRITE_ROWS = [
    ("kids7-allwinner", "TABLET", "TABLET BELMORA KIDS 7", None, "allwinner", "allwinner"),
    ("tab8wifi-rockchip", "TABLET", "TABLET BELMORA TAB 8", "Tab 8 Wi-Fi", "rockchip", "rockchip"),
    ("tab8plus-allwinner", "TABLET", "TABLET BELMORA TAB 8", "Tab 8 Plus", "allwinner", "allwinner"),
    ("tab10wifi-mtk", "TABLET", "TABLET BELMORA TAB 10", "Tab 10 Wi-Fi", "mtk-preloader", "mediatek"),
    ("tab10pro-intel", "TABLET", "TABLET BELMORA TAB 10", "Tab 10 Pro", "intel", "intel"),
    ("zap5-spreadtrum", "SMARTPHONE", "SMARTPHONE BELMORA ZAP", "Zap 5", "spreadtrum", "spreadtrum"),
    ("zap5plus-spreadtrum", "SMARTPHONE", "SMARTPHONE BELMORA ZAP", "Zap 5 Plus", "spreadtrum", "spreadtrum"),
    ("zap6-spreadtrum", "SMARTPHONE", "SMARTPHONE BELMORA ZAP", "Zap 6", "spreadtrum", "spreadtrum"),
    ("max65-qualcomm", "SMARTPHONE", "SMARTPHONE BELMORA MAX", "Max 6.5", "qualcomm", "qualcomm"),
    ("max65pro-mtk", "SMARTPHONE", "SMARTPHONE BELMORA MAX", "Max 6.5 Pro", "mtk-preloader", "mediatek"),
    ("maxlite-mtk", "SMARTPHONE", "SMARTPHONE BELMORA MAX", "Max Lite", "mtk-preloader", "mediatek"),
    ("neox-intel", "SMARTPHONE", "SMARTPHONE BELMORA NEO X", None, "intel", "intel"),
]


def rewrite_walk(family, group, model, plug, tools, scenario):
    """A repair of one product row with the lab's tools in `scenario`."""
    success = scenario == "success"

    def walk(s, r):
        s.lab("scenario", tools, scenario)
        choose_product(s, family, group, model)
        r.end = rewrite_until_end(s, plug)
        if success:
            check(r, r.end in SUCESSOS, "fim \"%s\" (esperado \"%s\")" % (r.end, SUCESSOS[0]))
        else:
            check(r, r.end in (ERRO_RECUPERACAO, "Firmware não regravado"),
                  "fim \"%s\" (esperado \"%s\")" % (r.end, ERRO_RECUPERACAO))
        p = answer_ends(s)
        check_run(s, r, p, success=success,
                  status_text="firmware regravado com sucesso" if success else "Firmware não regravado")
        finish(s, r)

    return walk


def never_plugged_walk(family, group, model, port_flow):
    """The device never comes. Rewrite flows end as "not found" ("002") when
    their wait runs out; port flows ask to try again (the walk says no) and
    end as "port not found" ("008")."""

    def walk(s, r):
        choose_product(s, family, group, model)
        stop = ("não foi possivel detectar a porta",) if port_flow else ()
        r.end = rewrite_until_end(s, None, stop_at=stop)
        if port_flow:
            check(r, r.end == stop[0], "fim \"%s\" (esperado a pergunta de nova tentativa)" % r.end)
            s.press("NÃO")
            s.wait_text("Não foi possível detectar uma porta conectada", timeout=60)
            r.end = "Não foi possível detectar uma porta"
            s.press_if_there("OK")
        else:
            check(r, r.end == "Dispositivo não encontrado", "fim \"%s\"" % r.end)
        p = answer_ends(s)
        # The port screen ends the run itself, before the dispatcher would
        # name the missing port in the record: only the code tells it.
        check_run(s, r, p, success=False, status_text="" if port_flow else "não encontrado")
        want = "008" if port_flow else "002"
        check(r, p["error"] == want, "código de erro %s (esperado %s)" % (p["error"], want))
        finish(s, r)

    return walk


def walk_escape_on_port_screen(s, r):
    """Esc while the Spreadtrum port is looked for means the screen's cancel:
    the program asks, yes ends the run as "port not found" ("008")."""
    choose_product(s, *next(w[1:4] for w in REWRITE_ROWS if w[0] == "zap5-spreadtrum"))
    seen = rewrite_until_end(s, None, stop_at=("Detecção de porta serial para regravação",))
    check(r, seen == "Detecção de porta serial para regravação", "a busca da porta não começou (%s)" % seen)
    s.key("Escape")
    s.wait_text("Gostaria de cancelar a detecção", timeout=30)
    s.press("SIM")
    s.wait_text("Não foi possível detectar uma porta conectada", timeout=30)
    s.press("OK")
    r.end = "busca da porta cancelada com Esc"
    p = answer_ends(s)
    check_run(s, r, p, success=False, status_text="")
    check(r, p["error"] == "008", "código de erro %s (esperado 008)" % p["error"])
    finish(s, r)


def walk_escape_on_success(s, r):
    """Esc on the success screen is its FINALIZAR: the run still ends with
    its question, protocol and record, not skipped."""
    s.lab("scenario", "mediatek", "success")
    choose_product(s, *TAB10)
    r.end = rewrite_until_end(s, "mtk-preloader")
    check(r, r.end == "Recuperação concluída", "fim \"%s\"" % r.end)
    s.key("Escape")
    p = answer_ends(s)
    check_run(s, r, p, success=True, status_text="firmware regravado com sucesso")
    finish(s, r)


def until_protocol(s, r, drive=None, timeout=600, pick=None):
    """Answers every screen up to the protocol screen: the positive button of
    each question and instruction, a pendrive plugged (`drive`: size, file
    system, label) when the program asks for one. Returns the protocol."""
    added = False
    deadline = time.time() + timeout
    while time.time() < deadline:
        texts = s.record()
        p = protocol_in(texts)
        if p and s.find("push button", "Sair", wait=0):
            return p
        joined = fold(" | ".join(texts))
        if drive and not added and "pendrive" in joined and any(
                w in joined for w in ("plugue", "insira", "conecte", "não foi encontrado", "nenhum pendrive")):
            s.lab("drive", "add", *drive)
            added = True
            r.end = "pendrive plugado quando pedido"
        if pick and fold("Confirme o pendrive") in joined:
            # Several drives: the person picks hers in the list first.
            box = next((n for n in s.nodes() if n.role == "combo box"), None)
            if box and fold(pick) not in fold(box.name) and not s.pick(box, pick):
                raise WalkFailed("o pendrive %s não está na lista (%s)" % (pick, box.name))
        if not drive and fold("Nenhum pendrive adequado") in joined:
            # No pendrive at all: the person gives up instead of searching again.
            s.press_first("NÃO", "Não")
        elif "o seu problema foi resolvido" in joined:
            s.press_if_there("Sair")
        else:
            s.press_first("SIM", "Sim", "PROSSEGUIR", "Prosseguir", "AVANÇAR", "CONTINUAR", "Continuar", "OK",
                          "CRIAR PENDRIVE", "FECHAR", "FINALIZAR")
        if not s.running():
            raise WalkFailed("o programa terminou antes da tela do protocolo")
        time.sleep(0.5)
    raise WalkFailed("a tela do protocolo não apareceu em %d s" % timeout)


def drive_image(s, label):
    """What the lab's pendrive `label` holds on its disk image: the
    partition table (sfdisk -d), the first partition's file system (blkid)
    and its root folder (mdir for FAT, ntfsls for NTFS)."""
    status = s.lab("status")
    m = re.search(r"pendrive (\w+) em .*/media/%s\b" % re.escape(label), status)
    if not m:
        return None
    img = os.path.join(s.lab_root, "images", m.group(1) + ".img")
    table = subprocess.run(["sfdisk", "-d", img], capture_output=True, text=True).stdout
    start = re.search(r"start=\s*(\d+)", table)
    offset = int(start.group(1)) * 512 if start else 0
    fs = subprocess.run(["blkid", "-p", "-O", str(offset), "-o", "export", img], capture_output=True,
                        text=True).stdout
    fields = dict(line.split("=", 1) for line in fs.splitlines() if "=" in line)
    if not fields.get("TYPE"):
        names = []
    elif fields.get("TYPE") == "vfat":
        env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
        listing = subprocess.run(["mdir", "-b", "-i", "%s@@%d" % (img, offset), "::/"], capture_output=True,
                                 text=True, env=env).stdout
        names = [os.path.basename(x.rstrip("/")) for x in listing.split()]
    else:
        listing = subprocess.run(["ntfsls", "--offset", str(offset), img], capture_output=True, text=True).stdout
        names = listing.split()
    return {"table": table, "type": fields.get("TYPE"), "label": fields.get("LABEL"),
            "bootable": "bootable" in table, "names": names}


def check_image(s, r, label, fs, files):
    got = drive_image(s, label)
    if not check(r, got is not None, "o pendrive %s sumiu do laboratório" % label):
        return
    check(r, got["type"] == fs and got["label"] == "WINPE" and got["bootable"],
          "imagem do pendrive %s: %s %s%s" % (label, got["type"], got["label"], "" if got["bootable"] else " sem partição ativa"))
    missing = [f for f in files if f.lower() not in [n.lower() for n in got["names"]]]
    check(r, not missing, "faltam na imagem do pendrive %s: %s (há %s)" % (label, ", ".join(missing), ", ".join(got["names"])))


def protocol_walk(family, group, model, status, operation, error, drive=None, drive_first=False, others=(),
                  image=None):
    """A service that is not a device rewrite (media, a burn mode without a
    tool): walked to its protocol, whose codes must match. `others`: drives
    plugged before the start that must stay untouched; `image`: the file
    system and root files the written drive's image must hold."""

    def walk(s, r):
        for o in others:
            s.lab("drive", "add", *o)
        before = {o[2]: drive_image(s, o[2]) for o in others}
        if drive and drive_first:
            s.lab("drive", "add", *drive)
        choose_product(s, family, group, model)
        p = until_protocol(s, r, None if drive_first else drive, pick=drive[2] if others else None)
        if image:
            check_image(s, r, drive[2], *image)
        for label, was in before.items():
            check(r, drive_image(s, label) == was, "o pendrive %s, que não foi escolhido, mudou" % label)
        r.code = "%s/%s" % (p["status"], p["error"])
        check(r, (p["status"], p["operation"], p["error"]) == (status, operation, error),
              "protocolo %s (esperado status %s, operação %s, erro %s)" % (p["text"], status, operation, error))
        calls = s.wait_for(lambda: [c for c in s.telemetry() if arg(c, ARG_PROTOCOL) == p["text"]], 30,
                           "telemetria", fail=False) or []
        if check(r, bool(calls), "nenhum registro de telemetria com o protocolo %s" % p["text"]):
            r.telemetry = arg(calls[-1], ARG_STATUS)
        finish(s, r)

    return walk


TVBOX_IMAGE = ("vfat", ["aml_upgrade_package.img", "aml_sdc_burn.ini"])
WIN10_FILES = ["bootmgr", "sources", "boot", "EFI"]


def ntfs_model(s):
    # The maker's configuration names the models whose media is NTFS; here
    # the demo's Vita 15 Core i3 is one.
    os.makedirs(s.home, exist_ok=True)
    with open(os.path.join(s.home, "restovo.ini"), "a", encoding="utf-8") as f:
        f.write("[models]\nwin10Ntfs=NB1503\n")


WALKS = {
    "tablet-mtk-sucesso": walk_tablet_mtk_success,
    "tablet-mtk-ferramenta-falha": walk_tablet_mtk_tool_fails,
    "voltar-ao-inicio": walk_back_to_start,
    "tablet-mtk-nao-plugado": walk_not_plugged,
    "tablet-mtk-ferramenta-travada": walk_tool_hangs,
    "tablet-mtk-esc-cancela": walk_escape_while_writing,
    "customizacao-tab10wifi": walk_customization,
    "zap5-spreadtrum-porta-esc": walk_escape_on_port_screen,
    "tablet-mtk-sucesso-esc": walk_escape_on_success,
    "posto-de-coleta": walk_collection_point,
    "atualizacao-do-programa": walk_self_update,
}
for _name, _family, _group, _model, _plug, _tools in REWRITE_ROWS:
    WALKS[_name + "-sucesso"] = rewrite_walk(_family, _group, _model, _plug, _tools, "success")
# One failing tool per family beyond MediaTek's.
for _name in ("kids7-allwinner", "tab8wifi-rockchip", "tab10pro-intel", "zap5-spreadtrum", "max65-qualcomm",
              "neox-intel"):
    _row = next(r for r in REWRITE_ROWS if r[0] == _name)
    WALKS[_name + "-falha"] = rewrite_walk(*_row[1:], "early-exit")
# Every family: the tool hanging past the flow's limit, the device never plugged.
for _name in ("kids7-allwinner", "tab8wifi-rockchip", "tab10pro-intel", "zap5-spreadtrum", "max65-qualcomm",
              "neox-intel", "tab10wifi-mtk"):
    _row = next(r for r in REWRITE_ROWS if r[0] == _name)
    WALKS[_name + "-travada"] = rewrite_walk(*_row[1:], "hang")
    WALKS[_name + "-nao-plugado"] = never_plugged_walk(*_row[1:4], _row[5] in ("spreadtrum", "qualcomm"))
WALKS.update({
    "tvbox4k-pendrive-depois": protocol_walk("TV BOX", "TV BOX BELMORA STREAM 4K", None, "01", "14", "000",
                                             drive=("8G", "fat32", "TVBOX"), image=TVBOX_IMAGE),
    "tvbox4k-sem-pendrive": protocol_walk("TV BOX", "TV BOX BELMORA STREAM 4K", None, "00", "14", "005"),
    "tvbox4k-dois-pendrives": protocol_walk("TV BOX", "TV BOX BELMORA STREAM 4K", None, "01", "14", "000",
                                            drive=("8G", "fat32", "TVBOX"), drive_first=True,
                                            others=(("16G", "fat32", "FOTOS"),), image=TVBOX_IMAGE),
    "tvbox4k-pendrive-antes": protocol_walk("TV BOX", "TV BOX BELMORA STREAM 4K", None, "01", "14", "000",
                                            drive=("8G", "fat32", "TVBOX"), drive_first=True),
    "tvboxhd-sem-regravador": protocol_walk("TV BOX", "TV BOX BELMORA STREAM HD", None, "02", "02", "003"),
    "notebook-vita14-win10": protocol_walk("NOTEBOOK", "NOTEBOOK BELMORA VITA 14", None, "01", "04", "000",
                                           drive=("16G", "ntfs", "WIN10"), image=("vfat", WIN10_FILES)),
    # An NTFS model: here, where no boot-sector tool makes NTFS bootable,
    # its media is FAT32 whenever every file fits it.
    "notebook-vita15-win10-ntfs": protocol_walk("NOTEBOOK", "NOTEBOOK BELMORA VITA 15", "Vita 15 Core i3", "01", "04",
                                                "000", drive=("16G", "fat32", "WIN10"), image=("vfat", WIN10_FILES)),
    "monitor24-telas": protocol_walk("TELAS E PROJETORES", "MONITOR BELMORA 24 POL. FULL HD", None, "01", "15", "000",
                                     drive=("8G", "fat32", "TELAS")),
})

WALKS["notebook-vita15-win10-ntfs"].prepare = ntfs_model


def known_failing():
    names = {}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "known-failing")
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)
                name = line[0].strip()
                if name:
                    names[name] = line[1].strip() if len(line) > 1 else ""
    except FileNotFoundError:
        pass
    for n in os.environ.get("RESTOVO_ACCEPTANCE_KNOWN_FAILING", "").split(","):
        if n.strip():
            names[n.strip()] = "RESTOVO_ACCEPTANCE_KNOWN_FAILING"
    if os.environ.get("RESTOVO_ACCEPTANCE_STRICT") == "1":
        return {}
    return names


# Walks whose wait is long even at the usual speed-up (the Spreadtrum port
# search asks again only after two hours).
SCALE_OF = {"zap5-spreadtrum-nao-plugado": 400}


def run_walk(name):
    r = Result(name)
    s = Session(name, SCALE_OF.get(name, SCALE))
    started = time.time()
    # A call into a wizard that stopped answering must not hold the run:
    # past the limit the walk's processes are ended and its calls fail.
    limit = float(os.environ.get("RESTOVO_ACCEPTANCE_WALK_LIMIT", "240"))
    def past_limit():
        r.failed.append("limite de %d s da caminhada" % limit)
        r.shot = s.screenshot(name)  # the screen it stopped on, before the program goes
        s.stop()

    watchdog = threading.Timer(limit, past_limit)
    watchdog.daemon = True
    watchdog.start()
    try:
        prepare = getattr(WALKS[name], "prepare", None)
        if prepare:
            prepare(s)
        s.start(window=getattr(WALKS[name], "window", True))
        WALKS[name](s, r)
    except WalkFailed as e:
        r.failed.append(str(e))
    except Exception as e:  # a fault of the walk itself still names the walk
        r.failed.append("%s: %s" % (type(e).__name__, e))
        traceback.print_exc()
    finally:
        watchdog.cancel()
        if r.failed and not r.shot:
            r.shot = s.screenshot(name)
        if r.failed and s.running():
            r.windows = s.windows()
        s.stop()
        r.seconds = time.time() - started
        r.seen = s.seen
        r.folder = s.tmp
    return r


def main(argv):
    names = argv or list(WALKS)
    unknown = [n for n in names if n not in WALKS]
    if unknown:
        print("caminhadas desconhecidas: %s (há: %s)" % (", ".join(unknown), ", ".join(WALKS)))
        return 2
    expected = known_failing()
    results = []
    for n in names:
        r = run_walk(n)
        if any(f.startswith("limite de") for f in r.failed):
            # A walk that stopped answering is tried once more (a loaded
            # machine); the table says so, and a second stall fails.
            print("%-28s parou no limite; nova tentativa" % n, flush=True)
            first = r
            r = run_walk(n)
            r.retried = first
        results.append(r)
        # One line per walk as it ends, so a run cut short still says how far it got.
        print("%-28s %s %.0fs" % (n, "ok" if not r.failed else "falhou", r.seconds), flush=True)

    print()
    print("%-28s %-44s %-10s %-34s %7s  %s" % ("caminhada", "fim", "protocolo", "telemetria", "tempo", "resultado"))
    hard = 0
    for r in results:
        if not r.failed:
            verdict = "ok" if r.walk not in expected else "ok (ainda em known-failing: remova)"
            if getattr(r, "retried", None):
                verdict += " na 2ª tentativa"
        elif r.walk in expected:
            verdict = "falha conhecida"
        else:
            verdict = "FALHOU"
            hard += 1
        print("%-28s %-44s %-10s %-34s %6.0fs  %s" % (r.walk, r.end[:44], r.code, str(r.telemetry)[:34], r.seconds, verdict))
    for r in results:
        if r.failed:
            tag = "falha conhecida" if r.walk in expected else "FALHOU"
            print("\n== %s: %s (pasta %s, tela final %s)" % (r.walk, tag, r.folder, r.shot))
            if r.walk in expected and expected[r.walk]:
                print("   motivo conhecido: %s" % expected[r.walk])
            for f in r.failed:
                print("   verificação que falhou: %s" % f)
            print("   textos vistos: %s" % " | ".join(r.seen[-25:]))
            if getattr(r, "windows", None):
                print("   janelas: %s" % " | ".join(r.windows))
    return 1 if hard else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
