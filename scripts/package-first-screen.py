#!/usr/bin/python3
# Starts an installed program (RESTOVO_BIN, e.g. the menu entry's Exec line
# resolved along PATH) the way scripts/run.sh does, on the stand-in and the
# device lab, and checks it reaches its first screen (the family menu or the
# customer data) through the accessibility tree; saves a picture of it.
# Run under xvfb-run and dbus-run-session (scripts/package-check.sh).
#
#   package-first-screen.py PICTURE.png
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "acceptance"))
import harness  # noqa: E402


def main():
    picture = sys.argv[1]
    program = os.path.realpath(os.environ["RESTOVO_BIN"])
    s = harness.Session("pacote", 1)
    try:
        s.start()
        first = s.wait_for(lambda: s.find("push button", "TABLET", wait=0) and "o menu"
                           or s.find("push button", "Pular", wait=0) and "os dados do cliente",
                           90, "o menu ou a tela de dados")
        running = os.path.realpath("/proc/%d/exe" % s.pid)
        if running != program:
            print("o programa que abriu é %s, não %s" % (running, program), flush=True)
            return 1
        shot = s.screenshot("pacote-primeira-tela")
        if os.path.isfile(shot):
            shutil.copyfile(shot, picture)
        print("%s abriu %s; imagem: %s" % (program, first, picture), flush=True)
        return 0
    except harness.WalkFailed as e:
        print("primeira tela não alcançada: %s" % e, flush=True)
        try:
            with open(os.path.join(s.tmp, "run.log"), encoding="utf-8", errors="replace") as f:
                print(f.read()[-4000:], flush=True)
        except OSError:
            pass
        return 1
    finally:
        s.stop()


if __name__ == "__main__":
    sys.exit(main())
