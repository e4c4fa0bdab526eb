# The acceptance walks' toolbox: starts the wizard the way scripts/run.sh
# does (stand-in, device lab, demo content, a fresh working folder), reads
# and presses its controls through the desktop accessibility tree (AT-SPI)
# by role and name, drives the lab with restovo-lab and reads what the run
# left behind (telemetry record, operation log, the lab's tools.log).
import glob
import json
import os
import re
import signal
import socket
import sqlite3
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from dogtail.config import config as dogtail_config  # noqa: E402

# Qt registers itself on the bus (QT_LINUX_ACCESSIBILITY_ALWAYS_ON); there is
# no GNOME settings schema to ask.
dogtail_config.checkForA11y = False
dogtail_config.logDebugToFile = False
dogtail_config.logDebugToStdOut = False
from dogtail import tree  # noqa: E402,F401  (imported for its AT-SPI set-up)
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

REPO = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("RESTOVO_BUILD_DIR", os.path.join(REPO, "build"))
LAB = os.path.join(BUILD, "tools", "lab", "restovo-lab")
SHOTS = os.path.join(BUILD, "acceptance")
# The lab's simulated vendor tools take the names of the tools they stand for.
TOOL_NAMES = {
    n.lower()
    for n in (
        "flash_tool.exe", "SpDT.exe", "LiveConsole.exe", "act.exe", "cflasher.exe", "DownloadTool.exe",
        "CmdDloader.exe", "UpgradeDownload.exe", "QSaharaServer.exe", "fh_loader.exe",
    )
}


class WalkFailed(Exception):
    """A check of a walk did not hold; the message says which."""


def registry_alive(timeout=30):
    """The accessibility registry answers; a session whose bus did not come
    up would otherwise hang the first call."""
    import threading

    answer = []
    t = threading.Thread(target=lambda: answer.append(pyatspi.Registry.getDesktop(0).childCount), daemon=True)
    t.start()
    t.join(timeout)
    if not answer:
        print("o barramento de acessibilidade (AT-SPI) não respondeu em %d s" % timeout, flush=True)
        os._exit(3)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fold(text):
    return " ".join((text or "").split()).casefold()


def same(a, b):
    """Names as shown: letter case counts, spacing does not."""
    return " ".join((a or "").split()) == " ".join((b or "").split())


class Node:
    """One accessible object: role, name, text, the object itself."""

    def __init__(self, acc, role, name, text):
        self.acc, self.role, self.name, self.text = acc, role, name, text

    def label(self):
        # A field's name is its caption; what it holds is its text.
        if self.role in ("text", "entry"):
            return self.text
        return self.name or self.text


class Session:
    """One run of scripts/run.sh in a folder of its own."""

    def __init__(self, walk, scale):
        self.walk = walk
        self.scale = scale
        self.tmp = tempfile.mkdtemp(prefix="restovo-walk-%s-" % walk)
        self.home = os.path.join(self.tmp, "home")
        self.lab_root = os.path.join(self.tmp, "lab")
        self.standin = os.path.join(self.tmp, "standin")
        self.proc = None
        self.pid = None
        self.seen = []  # texts in the order they first showed
        self._seen_set = set()
        self.last_texts = []  # the texts of the last look
        self.env = dict(os.environ)
        self.env.update(
            {
                "RESTOVO_HOME": self.home,
                "RESTOVO_LAB_ROOT": self.lab_root,
                "RESTOVO_STANDIN_DIR": self.standin,
                "RESTOVO_STANDIN_PORT": str(free_port()),
                "RESTOVO_STANDIN_RATE": "0",
                "RESTOVO_CLOCK_SCALE": str(scale),
                "RESTOVO_RUN_NO_BUILD": "1",
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                "QT_ACCESSIBILITY": "1",
                # No desktop file opener in the walks' desktop.
                "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
                "XDG_DATA_HOME": os.path.join(self.tmp, "data"),
            }
        )
        self.env.pop("QT_QPA_PLATFORM", None)

    # -- the program ------------------------------------------------------

    def start(self, window=True):
        """Starts scripts/run.sh; waits for the wizard's window unless
        `window` is false (a run that may end before it shows one)."""
        registry_alive()
        self.log = open(os.path.join(self.tmp, "run.log"), "a")
        self.proc = subprocess.Popen(
            [os.path.join(REPO, "scripts", "run.sh")],
            cwd=REPO,
            env=self.env,
            stdout=self.log,
            stderr=subprocess.STDOUT,
            start_new_session=True,
        )
        if not window:
            return
        self.app = self.wait_for(self._find_app, 120, "a janela do Restovo no barramento de acessibilidade")
        self.pid = self.app.get_process_id()

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                a = desktop.getChildAtIndex(i)
                if a is None or (a.name or "").lower() != "restovo":
                    continue
                if self.pid is not None and a.get_process_id() != self.pid:
                    continue
                if self._wizard_child(a.get_process_id()) and a.childCount > 0:
                    return a
            except Exception:
                continue
        return None

    def _wizard_child(self, pid):
        # The wizard is ours when run.sh (its session leader) is its ancestor.
        p = pid
        for _ in range(8):
            if p == self.proc.pid:
                return True
            try:
                with open("/proc/%d/stat" % p) as f:
                    p = int(f.read().rsplit(")", 1)[1].split()[1])
            except Exception:
                return False
            if p <= 1:
                return False
        return False

    def reattach(self, timeout=90):
        """After "Voltar ao início": the same process, a new application
        object showing its first screen (the menu or the customer data)."""
        old = self.app
        deadline = time.time() + timeout
        while time.time() < deadline:
            a = self._find_app()
            if a is not None and a != old:
                self.app = a
                try:
                    if self.find("push button", "TABLET", wait=0) or self.find("push button", "Pular", wait=0):
                        return a
                except Exception:
                    pass
                self.app = old
            time.sleep(0.5)
        raise WalkFailed("o programa não voltou ao início em %d s" % timeout)

    def programs_running(self, exe):
        """Pids of processes running the program file `exe`."""
        found = []
        for d in glob.glob("/proc/[0-9]*"):
            try:
                if os.path.realpath(d + "/exe") == os.path.realpath(exe):
                    found.append(int(os.path.basename(d)))
            except Exception:
                continue
        return found

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def stop(self):
        if self.proc is None:
            return
        if self.proc.poll() is None and self.proc.returncode is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.proc.pid, signal.SIGKILL)
                self.proc.wait(10)
        if not self.log.closed:
            self.log.close()

    # -- the accessibility tree ---------------------------------------------

    def nodes(self):
        """Every showing object of the wizard, in tree order."""
        out = []

        def visit(acc, depth):
            if acc is None or depth > 40:
                return
            try:
                states = acc.getState()
                if depth > 1 and not states.contains(pyatspi.STATE_SHOWING):
                    return
                role = acc.getRoleName()
                name = acc.name or ""
                text = ""
                if role in ("text", "label", "paragraph", "static", "entry", "terminal"):
                    try:
                        t = acc.queryText()
                        text = t.getText(0, t.characterCount)
                    except NotImplementedError:
                        pass
                out.append(Node(acc, role, name, text))
                for i in range(acc.childCount):
                    visit(acc.getChildAtIndex(i), depth + 1)
            except Exception:
                return

        # A person reaches only the window on top: while a modal screen is
        # active, the main window beneath it still reports itself showing,
        # and its buttons would answer a press that no mouse could give.
        try:
            windows = [self.app.getChildAtIndex(i) for i in range(self.app.childCount)]
            showing = [w for w in windows if w is not None and w.getState().contains(pyatspi.STATE_SHOWING)]
            active = [w for w in showing if w.getState().contains(pyatspi.STATE_ACTIVE)]
        except Exception:
            showing, active = [], []
        if not showing:
            return out
        out.append(Node(self.app, "application", self.app.name or "", ""))
        for w in active or showing:
            visit(w, 1)
        return out

    def windows(self):
        """The wizard's windows as "role 'name' [states]", for a failed walk's report."""
        out = []
        try:
            for i in range(self.app.childCount):
                w = self.app.getChildAtIndex(i)
                states = [pyatspi.stateToString(st) for st in w.getState().getStates()]
                wanted = ("showing", "active", "modal")
                out.append("%s '%s' [%s]" % (w.getRoleName(), w.name or "", ",".join(x for x in states if x in wanted)))
        except Exception as e:
            out.append("sem janelas (%s)" % e)
        return out

    def texts(self, nodes=None):
        nodes = self.nodes() if nodes is None else nodes
        return [n.label() for n in nodes if n.role in ("label", "text", "static", "paragraph") and n.label()]

    def record(self, nodes=None):
        """Notes the texts on screen now; returns them (also kept as
        `last_texts`: what showed when a control was last looked up)."""
        now = self.texts(nodes)
        self.last_texts = now
        for t in now:
            key = fold(t)
            if key and key not in self._seen_set:
                self._seen_set.add(key)
                self.seen.append(" ".join(t.split()))
        return now

    def find(self, role, name, wait=30, exact=True):
        """A showing control by role and name (as shown, or a part of it
        in any letter case when not exact)."""
        want = fold(name)

        def look():
            nodes = self.nodes()
            self.record(nodes)
            for n in nodes:
                if role and n.role != role:
                    continue
                if same(n.label(), name) if exact else want in fold(n.label()):
                    return n
            return None

        if wait == 0:
            return look()
        return self.wait_for(look, wait, "%s \"%s\"" % (role or "controle", name))

    def press(self, name, role="push button", wait=60):
        # A screen that closes as it is read leaves stale objects behind:
        # look the control up again once before giving up.
        for attempt in (1, 2):
            n = self.find(role, name, wait)
            self.record()
            try:
                action = n.acc.queryAction()
                names = [action.getName(i).lower() for i in range(action.nActions)]
                index = next((i for i, a in enumerate(names) if a in ("press", "click", "activate", "toggle")), 0)
                action.doAction(index)
                break
            except GLib.GError:
                if attempt == 2:
                    raise
                time.sleep(0.5)
        if role in ("radio button", "check box"):
            # Qt presses with a short animation; the choice counts once checked.
            self.wait_for(lambda: n.acc.getState().contains(pyatspi.STATE_CHECKED), 5, "\"%s\" marcado" % name)

    def press_if_there(self, name, role="push button"):
        """Presses the control when it is still there; a screen that closed
        meanwhile is not a failure of the walk."""
        try:
            self.press(name, role, wait=1)
            return True
        except (WalkFailed, GLib.GError):
            return False

    def press_first(self, *names):
        """Presses the first of these buttons that shows, as a person takes
        the way forward a screen offers; returns its name, or None."""
        for name in names:
            if self.find("push button", name, wait=0):
                self.press_if_there(name)
                return name
        return None

    def choose(self, field_name, item):
        """Puts `item` in the editable list named `field_name` (by its
        caption), typing it as a person may; the list takes typed names."""
        edit = self.field(field_name)
        edit.queryEditableText().setTextContents(item)
        got = self.wait_for(lambda: fold(edit.parent.name) == fold(item), 10, "", fail=False)
        if not got:
            raise WalkFailed("a lista \"%s\" mostra \"%s\", não \"%s\"" % (field_name, edit.parent.name, item))

    def pick(self, combo, wanted):
        """Chooses, in the list box `combo` (a node), the first item whose
        text holds `wanted`, as a person picks a line of an open list."""
        items = combo.acc.getChildAtIndex(0)
        for i in range(items.childCount):
            item = items.getChildAtIndex(i)
            if fold(wanted) in fold(item.name or ""):
                # Opens the list, then clicks the line.
                action = combo.acc.queryAction()
                names = [action.getName(j) for j in range(action.nActions)]
                action.doAction(names.index("ShowMenu") if "ShowMenu" in names else 0)
                time.sleep(0.8)
                x, y, w, h = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, "b1c")
                self.wait_for(lambda: fold(wanted) in fold(combo.acc.name or ""), 5, "\"%s\" escolhido" % wanted)
                return True
        return False

    def field(self, field_name, wait=30):
        """The edit part of the combo box captioned `field_name`."""

        def look():
            for n in self.nodes():
                if n.role == "text" and same(n.name, field_name):
                    parent = n.acc.parent
                    if parent is not None and parent.getRoleName() == "combo box":
                        return n.acc
            return None

        if wait == 0:
            return look()
        return self.wait_for(look, wait, "a lista \"%s\"" % field_name)

    def wait_for(self, probe, timeout, what, fail=True, every=0.4):
        deadline = time.time() + timeout
        while True:
            got = None
            try:
                got = probe()
            except Exception:
                got = None
            if got:
                return got
            if time.time() >= deadline:
                break
            if self.proc is not None and self.proc.poll() is not None:
                break
            time.sleep(every)
        if not fail:
            return None
        if self.proc is not None and self.proc.poll() is not None:
            raise WalkFailed("o programa terminou (%s) esperando %s" % (self.proc.returncode, what))
        raise WalkFailed("%s não apareceu em %d s" % (what, timeout))

    def wait_text(self, *candidates, timeout=120):
        """Waits until one of the texts shows (part of a label); returns it."""
        wanted = [(c, fold(c)) for c in candidates]

        def look():
            for t in self.record():
                ft = fold(t)
                for c, fc in wanted:
                    if fc in ft:
                        return c
            return None

        return self.wait_for(look, timeout, " ou ".join('"%s"' % c for c in candidates))

    def key(self, name):
        """A key pressed and released on the keyboard, as a person would."""
        keysym = {"Escape": 0xFF1B, "Return": 0xFF0D}[name]
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
        time.sleep(0.3)

    def key_combo(self, combo):
        """Keys held together, as "<Control><Alt>a", typed into the
        wizard's window: with no window manager on the walks' display, a
        click on its title band makes it the active window first."""
        from dogtail import rawinput

        frame = self.app.getChildAtIndex(0)
        x, y, w, _ = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        pyatspi.Registry.generateMouseEvent(x + w // 2, y + 8, "b1c")
        time.sleep(0.5)
        rawinput.keyCombo(combo)
        time.sleep(0.3)

    def type_into(self, caption, text, wait=30):
        """Fills the edit captioned `caption` (a line edit's accessible name)."""
        acc = self.wait_for(lambda: next((n.acc for n in self.nodes() if n.role in ("text", "entry")
                                          and same(n.name, caption)), None), wait, "o campo \"%s\"" % caption)
        acc.queryEditableText().setTextContents(text)
        self.wait_for(lambda: acc.queryText().getText(0, -1) == text, 5, "o texto em \"%s\"" % caption)

    def restart(self, timeout=60):
        """After the program ended itself (a mode switched on): waits for
        scripts/run.sh to stop its stand-in, then starts it again in the same
        folders, as a person calls the program again."""
        if self.wait_for(lambda: self.proc.poll() is not None, timeout, "", fail=False) is None:
            raise WalkFailed("o programa não terminou em %d s" % timeout)
        self.log.close()
        self.pid = None
        self.start()

    def screenshot(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        path = os.path.join(SHOTS, name + ".png")
        try:
            gi.require_version("Gdk", "3.0")
            from gi.repository import Gdk

            win = Gdk.get_default_root_window()
            pb = Gdk.pixbuf_get_from_window(win, 0, 0, win.get_width(), win.get_height())
            pb.savev(path, "png", [], [])
            return path
        except Exception as e:  # a missing picture never fails a walk
            return "sem imagem (%s)" % e

    # -- the device lab -----------------------------------------------------

    def lab(self, *args):
        r = subprocess.run([LAB, "--lab", self.lab_root] + list(args), env=self.env, capture_output=True, text=True)
        if r.returncode != 0:
            raise WalkFailed("restovo-lab %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def tools_log(self):
        try:
            with open(os.path.join(self.lab_root, "tools.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def tool_processes(self):
        """Simulated tools still running (started from the lab's programs)."""
        left = []
        for d in glob.glob("/proc/[0-9]*"):
            try:
                with open(d + "/environ", "rb") as f:
                    env = f.read()
                if ("RESTOVO_LAB_ROOT=" + self.lab_root).encode() not in env:
                    continue
                exe = os.path.realpath(d + "/exe")
            except Exception:
                continue
            if os.path.basename(exe).lower() in TOOL_NAMES or "fake-vendor-tool" in exe:
                left.append("%s %s" % (os.path.basename(d), exe))
        return left

    # -- what the run left behind -------------------------------------------

    def telemetry(self, operation="RegisterSystemLog"):
        calls = []
        try:
            with open(os.path.join(self.standin, "telemetria.jsonl"), encoding="utf-8") as f:
                for line in f:
                    if line.strip():
                        calls.append(json.loads(line))
        except FileNotFoundError:
            pass
        return [c for c in calls if c.get("operation") == operation]

    def operation_log(self):
        files = [p for p in glob.glob(os.path.join(self.home, "*")) if os.path.basename(p).lower() == "restovologs.mdat"]
        if not files:
            return []
        db = sqlite3.connect("file:%s?mode=ro" % files[0], uri=True)
        db.row_factory = sqlite3.Row
        try:
            return [dict(r) for r in db.execute("SELECT * FROM estatistica ORDER BY ID")]
        finally:
            db.close()


# status . YYMMDD . model (4 or 5) . operation . error . HHMMSSmmm (the run's start)
PROTOCOL = re.compile(r"\b(\d{2})\.(\d{6})\.(\w{4,5})\.(\d{2})\.(\d{3})\.(\d{9})\b")


def protocol_in(texts):
    """The protocol number shown, split in its parts, or None."""
    for t in texts:
        m = PROTOCOL.search(t)
        if m:
            return {
                "text": m.group(0),
                "status": m.group(1),
                "date": m.group(2),
                "model": m.group(3),
                "operation": m.group(4),
                "error": m.group(5),
                "time": m.group(6),
            }
    return None
