#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The parts dialog as a screen reader sees it: over AT-SPI, not QAccessible.

  MatchingDialogAtspi.py PROGRAM

Starts its own Xvfb and D-Bus session (so it needs no display), runs PROGRAM on
a small Touchstone file with Qt's accessibility on, opens "Rete di adattamento"
with Ctrl+M and checks, through pyatspi, what Orca would read: the series box
names its series, each value is labelled by its caption and follows it and is
reached by Tab, a message is tied to the field it is about, the parts' Q
fields' too, and with "Rg [Ω]" set the amplifier's values read as the dialog's
own. Ends everything
it started. Needs Debian's xvfb, dbus, at-spi2-core, python3-pyatspi and
xdotool (scripts/install-deps.sh test); run it with /usr/bin/python3."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

AMPLIFIER = ("! measured amplifier\n"
             "# GHz S MA R 75\n"
             "1.0 0.60 -60 4.0 120 0.05 40 0.50 -40\n"
             "1.5 0.55 -80 3.5 100 0.06 35 0.45 -55\n"
             "2.0 0.50 -100 3.0 80 0.07 30 0.40 -70\n")

CAPTIONS = ["X* (Ze = jX*)", "ZL = conj(Zout)", "Pmax", "K", "Generatore"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)
    return condition


def read_line(fd, timeout):
    end = time.time() + timeout
    buf = b""
    os.set_blocking(fd, False)
    while time.time() < end:
        try:
            chunk = os.read(fd, 256)
        except BlockingIOError:
            chunk = b""
        if chunk:
            buf += chunk
            if b"\n" in buf:
                return buf.split(b"\n")[0].decode().strip()
        else:
            time.sleep(0.05)
    raise SystemExit("no answer from a helper process within %d s" % timeout)


def start(command, env):
    """Starts a helper that writes one line (its display, its address) to a pipe."""
    r, w = os.pipe()
    process = subprocess.Popen(command(w), pass_fds=(w,), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, env=env,
                               start_new_session=True)
    os.close(w)
    try:
        return process, read_line(r, 30)
    finally:
        os.close(r)


def wait_for(find, seconds=20.0):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.2)
    return None


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def relation_targets(accessible, pa, kind):
    targets = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == kind:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: MatchingDialogAtspi.py PROGRAM")
    program = sys.argv[1]
    for tool in ("Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(tool) is None:
            raise SystemExit("%s is missing: scripts/install-deps.sh test installs it" % tool)
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS",
                        "AT_SPI_BUS_ADDRESS", "XAUTHORITY")}
    folder = tempfile.mkdtemp(prefix="matching-atspi-")
    processes = []
    try:
        xvfb, display = start(lambda w: ["Xvfb", "-displayfd", str(w), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp", "-dpi", "96"], env)
        processes.append(xvfb)
        env["DISPLAY"] = ":" + display
        bus, address = start(lambda w: ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                        "--print-address=%d" % w], env)
        processes.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ.update(DISPLAY=env["DISPLAY"], DBUS_SESSION_BUS_ADDRESS=address)
        try:
            import pyatspi as pa
            from gi.repository import Atspi
        except ImportError:
            raise SystemExit("python3-pyatspi is missing: scripts/install-deps.sh test installs it")
        Atspi.set_timeout(4000, 20000)

        path = os.path.join(folder, "amplificatore.s2p")
        with open(path, "w") as f:
            f.write(AMPLIFIER)
        run_env = dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                       QT_QPA_PLATFORM="xcb", QT_FONT_DPI="96", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        app = subprocess.Popen([program, "--frequency", "1.5GHz", path], env=run_env,
                               stdin=subprocess.DEVNULL, cwd=folder, start_new_session=True)
        processes.append(app)

        def ours():
            desktop = pa.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                a = desktop.getChildAtIndex(i)
                if a is not None and a.get_process_id() == app.pid and a.childCount > 0:
                    return a
            return None

        def key(*names):
            for name in names:
                subprocess.run(["xdotool", "key", "--clearmodifiers", name], env=env,
                               capture_output=True)
                time.sleep(0.15)

        if not wait_for(ours, 60):
            raise SystemExit("the program did not come onto the accessibility bus")
        windows = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(app.pid)], env=env,
            capture_output=True, text=True).stdout.split(), 30)
        if not windows:
            raise SystemExit("the program showed no window")
        # No window manager gives the window the keyboard: ask for it.
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], env=env,
                       capture_output=True)
        key("ctrl+m")

        def dialog():
            for window in children(ours()):
                if window is not None and window.name == "Rete di adattamento" and \
                        window.childCount > 0:
                    return window
            return None

        found = wait_for(dialog, 30)
        if not found:
            raise SystemExit("Ctrl+M opened no \"Rete di adattamento\" over AT-SPI")

        def role(name):
            return [c for c in children(dialog()) if c is not None and c.getRoleName() == name]

        def named(name):
            return [c for c in children(dialog()) if c is not None and c.name == name]

        # The series box says its series, before and after a change by keys;
        # "Valori scelti" says its choice.
        def series_boxes():
            return [c for c in role("combo box") if c.name.startswith("Valori: ")]

        combo = series_boxes()
        check(len(combo) == 1 and combo[0].name == "Valori: esatti",
              "the series box is named %r" % [c.name for c in role("combo box")])
        check([c.name for c in role("combo box") if c.name.startswith("Valori scelti")] ==
              ["Valori scelti: migliori"], "the choice box is named %r" %
              [c.name for c in role("combo box")])
        key("Tab", "Tab", "Tab", "Down", "Down")
        check(wait_for(lambda: series_boxes()[0].name == "Valori: E12", 10),
              "after Down to E12 the series box is named %r" % series_boxes()[0].name)

        # Each value follows its caption, is labelled by it and takes the focus.
        kids = children(dialog())
        for caption in CAPTIONS:
            labels = named(caption)
            if not check(len(labels) == 1, "one caption %r" % caption):
                continue
            at = labels[0].getIndexInParent()
            value = kids[at + 1] if at + 1 < len(kids) else None
            if not check(value is not None, "a value after %r" % caption):
                continue
            check([t.name for t in relation_targets(value, pa, pa.RELATION_LABELLED_BY)] ==
                  [caption], "the value after %r (%r) is labelled by it" % (caption, value.name))
            check(value.getState().contains(pa.STATE_FOCUSABLE),
                  "the value of %r takes the focus" % caption)

        # A message is its field's, and the field's description says so.
        def field(name):
            fields = [c for c in role("text") if c.name == name]
            return fields[0] if fields else None

        check(field("Frequenza").description != "1.5GHz",
              "Frequenza is described as %r" % field("Frequenza").description)
        key("shift+Tab", "shift+Tab", "shift+Tab", "ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "50", "1,5GHz"], env=env,
                       capture_output=True)
        wanted = "La frequenza «1,5GHz» non è valida."
        described = wait_for(lambda: field("Frequenza").description.startswith(wanted), 10)
        check(described, "after 1,5GHz Frequenza is described as %r" %
              field("Frequenza").description)
        labels = [t.name for t in
                  relation_targets(field("Frequenza"), pa, pa.RELATION_LABELLED_BY)]
        check(len(labels) == 2 and labels[0] == "Frequenza" and labels[1].startswith(wanted),
              "after 1,5GHz Frequenza is labelled by %r" % labels)
        messages = [c for c in role("label") if c.name.startswith(wanted)]
        check(len(messages) == 1 and
              [t.name for t in relation_targets(messages[0], pa, pa.RELATION_LABEL_FOR)] ==
              ["Frequenza"], "the message is the label of Frequenza")
        check(not [t for t in relation_targets(field("R0 [Ω]"), pa, pa.RELATION_LABELLED_BY)
                   if t.name.startswith(wanted)], "the message is not R0's")

        # The parts' Q: labelled by its caption, described by what it is for,
        # and by its message once refused.
        key("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "50", "1.5GHz"], env=env,
                       capture_output=True)
        check(wait_for(lambda: not field("Frequenza").description.startswith(wanted), 10),
              "1.5GHz is taken again")
        quality = field("Q induttori")
        if check(quality is not None, "a field named Q induttori"):
            check([t.name for t in relation_targets(quality, pa, pa.RELATION_LABELLED_BY)] ==
                  ["Q induttori"], "Q induttori is labelled by its caption")
            check("40" in quality.description and "ideali" in quality.description,
                  "Q induttori is described as %r" % quality.description)
            key("Tab", "Tab", "Tab", "Tab", "0")
            refused = "Q induttori deve essere maggiore di zero"
            check(wait_for(lambda: field("Q induttori").description.startswith(refused), 10),
                  "after 0 Q induttori is described as %r" % field("Q induttori").description)
            labels = [t.name for t in
                      relation_targets(field("Q induttori"), pa, pa.RELATION_LABELLED_BY)]
            check(len(labels) == 2 and labels[1].startswith(refused),
                  "after 0 Q induttori is labelled by %r" % labels)
            # Back to the frequency, past Valori, Rg and R0.
            key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")

        # Rg follows its label and is labelled by it; with 50 in it, the
        # amplifier's values are read as the dialog's own are.
        rg = field("Rg [Ω]")
        if check(rg is not None, "a field named \"Rg [Ω]\""):
            check([t.name for t in relation_targets(rg, pa, pa.RELATION_LABELLED_BY)] ==
                  ["Rg [Ω]"], "Rg is labelled by its label")
            at = rg.getIndexInParent()
            check(at > 0 and children(dialog())[at - 1].name == "Rg [Ω]",
                  "Rg follows its label")
        key("ctrl+a")
        subprocess.run(["xdotool", "type", "--delay", "50", "1.5GHz"], env=env,
                       capture_output=True)
        key("Tab", "Tab")
        subprocess.run(["xdotool", "type", "--delay", "50", "50"], env=env, capture_output=True)

        def panel():
            found = [c for c in children(dialog()) if c is not None and
                     any(k is not None and k.name == "Guadagno massimo" for k in children(c))]
            return found[0] if found else None

        amplifier = wait_for(lambda: panel() and [
            k for k in children(panel()) if k.name.startswith("MAG = ")], 10)
        if check(amplifier, "with Rg = 50 a value \"MAG = …\" after \"Guadagno massimo\""):
            kids = children(panel())
            captions = [k for k in kids if k.name == "Guadagno massimo"]
            value = kids[captions[0].getIndexInParent() + 1]
            check(value.name.startswith("MAG = "), "the gain's value is %r" % value.name)
            check([t.name for t in relation_targets(value, pa, pa.RELATION_LABELLED_BY)] ==
                  ["Guadagno massimo"], "the gain's value is labelled by its caption")
            check(value.description.startswith("MAG = ") and "," not in value.description,
                  "the gain's value is described by its exact figure: %r" % value.description)
            check(value.getState().contains(pa.STATE_FOCUSABLE), "the gain's value takes the focus")
    finally:
        for process in reversed(processes):
            try:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait(10)
            except Exception:
                pass
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("the parts dialog reads over AT-SPI as it is seen")
    return 0


if __name__ == "__main__":
    sys.exit(main())
