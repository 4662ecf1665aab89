#!/usr/bin/python3
"""Reads the prompt as a Linux screen reader does: through AT-SPI, from outside the process.

Usage: dbus-run-session -- /usr/bin/python3 screen_reader_probe.py <prompt app>

The prompt app (prompt_app.cpp) opens its prompts one after another and says "ready <title>"
when one has the focus. For each, this reader checks the focused node's name, description and
role, and types into it through the accessibility bus's keyboard. Any failure ends the run with
a message and exit status 1; nothing is skipped.
"""

import os
import select
import subprocess
import sys
import time

# Budgets for a loaded machine: nothing here should take more than a second or two.
APP_APPEARS_S = 60
READY_S = 90
SETTLE_S = 30

PASSWORD = "hunter2"
NAME = "Bo"
XK_RETURN = 0xFF0D
XK_ESCAPE = 0xFF1B


class ProbeFailure(Exception):
    pass


def require_accessibility_bus():
    """Fails with a clear message when the accessibility bus cannot be reached (reading through
    pyatspi without one aborts the process)."""
    address = os.environ.get("DBUS_SESSION_BUS_ADDRESS", "")
    if not address or address.startswith("disabled:"):
        raise ProbeFailure("no session bus: run the reader under dbus-run-session")
    try:
        from gi.repository import Gio, GLib
    except ImportError as error:
        raise ProbeFailure(f"python3-gi is missing ({error}); scripts/setup.sh installs it")
    try:
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        reply = bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                              None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE,
                              APP_APPEARS_S * 1000, None)
    except GLib.Error as error:
        raise ProbeFailure("the accessibility bus did not start (at-spi2-core installed?): "
                           + error.message)
    if not reply.unpack()[0]:
        raise ProbeFailure("the accessibility bus answered no address")


RUNNING = []


class App:
    """The prompt app, its lines on stdout and the lines it is sent."""

    def __init__(self, path):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.pending = b""
        self.lines = []

    def poll_lines(self):
        fd = self.process.stdout.fileno()
        while select.select([fd], [], [], 0)[0]:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            self.pending += chunk
        while b"\n" in self.pending:
            line, self.pending = self.pending.split(b"\n", 1)
            text = line.decode("utf-8")
            print(f"app: {text}")
            self.lines.append(text)

    def take(self, wanted):
        """True once the app has said `wanted`; consumes everything up to it."""
        self.poll_lines()
        if wanted in self.lines:
            del self.lines[: self.lines.index(wanted) + 1]
            return True
        return False

    def stop(self):
        """Ends the app if it still runs: it leaves at the end of its input, else it is killed."""
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(timeout=20)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()

    def send(self, line):
        self.process.stdin.write((line + "\n").encode("utf-8"))
        self.process.stdin.flush()


def main(app_path):
    require_accessibility_bus()
    try:
        import pyatspi
        from gi.repository import GLib
    except ImportError as error:
        raise ProbeFailure(f"pyatspi is missing ({error}); scripts/setup.sh installs "
                           "python3-pyatspi for /usr/bin/python3")

    context = GLib.MainContext.default()
    events = []

    def on_event(event):
        try:
            role = event.source.getRoleName()
            name = event.source.name
        except Exception:  # a node that went away between the event and the question
            role, name = "", ""
        events.append((event.type, role, name, event.any_data))

    pyatspi.Registry.registerEventListener(
        on_event, "object:text-changed", "object:state-changed:focused",
        "object:property-change:accessible-name")

    app = App(app_path)
    RUNNING.append(app)

    def wait_for(what, condition, budget):
        """Turns the event loop until `condition()` holds; fails with `what` after `budget`."""
        deadline = time.monotonic() + budget
        while True:
            while context.pending():
                context.iteration(False)
            result = condition()
            if result:
                return result
            if app.process.poll() is not None:
                app.poll_lines()
                raise ProbeFailure(f"the prompt app ended (status {app.process.returncode}) "
                                   f"while waiting for {what}")
            if time.monotonic() > deadline:
                raise ProbeFailure(f"no {what} after {budget} s")
            time.sleep(0.02)

    def app_node():
        for candidate in pyatspi.Registry.getDesktop(0):
            try:
                if candidate is not None and candidate.get_process_id() == app.process.pid:
                    return candidate
            except Exception:
                continue
        return None

    def nodes(root):
        yield root
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is not None:
                yield from nodes(child)

    def text_of(node):
        try:
            return node.queryText().getText(0, -1)
        except NotImplementedError:
            return None

    def focused_edit(root):
        for node in nodes(root):
            if (node.getState().contains(pyatspi.STATE_FOCUSED)
                    and node.getRoleName() in ("text", "password text")):
                return node
        return None

    def describe(node):
        return (f"role={node.getRoleName()!r} name={node.name!r} "
                f"description={node.description!r} text={text_of(node)!r}")

    def type_keys(text):
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)

    def press(keysym):
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)

    root = wait_for("prompt app on the AT-SPI bus (is GTK's accessibility bridge switched off "
                    "by NO_AT_BRIDGE or GTK_A11Y?)", app_node, APP_APPEARS_S)

    def heard(title, role):
        """What the reader lands on when the prompt `title` opens: the focused edit node, named
        and described by the title, with the role given."""
        wait_for(f'"ready {title}" from the prompt app', lambda: app.take(f"ready {title}"),
                 READY_S)
        last = [None]

        def named():
            node = focused_edit(root)
            last[0] = node
            return node if node is not None and node.name == title else None

        try:
            node = wait_for(f'focused edit node named "{title}"', named, SETTLE_S)
        except ProbeFailure as failure:
            seen = describe(last[0]) if last[0] is not None else "no focused edit node"
            raise ProbeFailure(f"{failure}; the reader found {seen}")
        print(f"heard: {describe(node)}")
        if node.getRoleName() != role:
            raise ProbeFailure(f'"{title}": role {node.getRoleName()!r}, expected {role!r}')
        if node.description != title:
            raise ProbeFailure(f'"{title}": description {node.description!r}')
        return node

    def answer(expected):
        wait_for(f'"answer {expected}" from the prompt app',
                 lambda: app.take(f"answer {expected}"), READY_S)

    # A password prompt: named, in the password role, and typing shows nothing typed.
    password_node = heard("Enter your password", "password text")
    events.clear()
    type_keys(PASSWORD)
    wait_for(f"{len(PASSWORD)} characters in the password node",
             lambda: len(text_of(password_node) or "") == len(PASSWORD), SETTLE_S)
    # The password node's text and its text events carry none of the typed characters, and no
    # node anywhere carries the typed password.
    shown = [text_of(password_node)]
    shown += [str(data) for (kind, role, _, data) in events
              if kind.startswith("object:text-changed") and role == "password text"]
    leaks = [text for text in shown if any(c in text for c in PASSWORD)]
    for node in nodes(root):
        leaks += [text for text in (node.name, node.description, text_of(node))
                  if text and PASSWORD in text]
    if leaks:
        raise ProbeFailure(f"typed password characters reach the reader: {leaks!r}")
    if not any(kind.startswith("object:text-changed:insert") for (kind, *_) in events):
        raise ProbeFailure(f"typing into the password prompt raised no text event: {events!r}")
    print(f"password text as read: {text_of(password_node)!r}")
    press(XK_RETURN)
    # The app's own answer proves the keys went into the control the reader watched.
    answer(PASSWORD)

    # A prompt for anything else: the multi-line control, whose text the reader does see.
    name_node = heard("Enter your name", "text")
    type_keys(NAME)
    wait_for(f'"{NAME}" in the name node', lambda: text_of(name_node) == NAME, SETTLE_S)
    press(XK_RETURN)
    answer(NAME)

    # A prompt that reuses the edit control of one that was left open: renamed, and announced.
    kept_node = heard("Enter your password", "password text")
    events.clear()
    app.send("next")
    renamed = heard("Enter the new password", "password text")
    if renamed != kept_node:
        raise ProbeFailure("the second prompt did not reuse the first one's edit control")
    # The focus stays where it was, so the reader learns of the new title from the name change.
    wait_for("a name change of the edit node to the new title",
             lambda: ("object:property-change:accessible-name", "password text",
                      "Enter the new password", "Enter the new password") in events,
             SETTLE_S)
    print(f"events on reuse: {events!r}")
    press(XK_ESCAPE)
    answer("")

    status = app.process.wait(timeout=READY_S)
    if status != 0:
        raise ProbeFailure(f"the prompt app ended with status {status}")
    print("the screen reader heard every prompt as titled")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    try:
        main(sys.argv[1])
    except ProbeFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        for started in RUNNING:
            started.stop()
