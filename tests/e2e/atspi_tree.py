"""The real program's accessibility tree over AT-SPI, as the end-to-end walkers read it: the
program among the desktop's applications, its nodes, and a bounded wait for the tree to come to a
state."""
import sys
import time

import pyatspi

WAIT_SECONDS = 60
NO_APPLICATION = "no application named aurelo"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and "aurelo" in (app.name or "").lower():
            return app
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def walk(node, found, showing_only):
    try:
        states = set(node.getState().getStates())
    except Exception:
        states = set()
    if showing_only and pyatspi.STATE_SHOWING not in states \
            and node.getRole() != pyatspi.ROLE_APPLICATION:
        return
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    found.append({"node": node, "name": node.name or "", "role": node.getRoleName(),
                  "states": states, "actions": actions})
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found, showing_only)


def tree(showing_only=False):
    """The program's nodes, each as a dict of node, name, role, states and action names; with
    showing_only, those on show and under nodes on show only."""
    def once():
        found = []
        app = application()
        if app is not None:
            walk(app, found, showing_only)
        return found
    # A node can go while the walk is under way (the overlay leaving, a screen opening): then the
    # walk starts again.
    for _ in range(50):
        try:
            return once()
        except Exception:
            time.sleep(0.1)
    return once()


def wait_for(listing, check, what, describe):
    """Calls check(listing()) until it answers None (done) or the time is up; then fails with its
    last word and describe() of the tree."""
    deadline = time.monotonic() + WAIT_SECONDS
    problem = "not looked at yet"
    while time.monotonic() < deadline:
        listed = listing()
        problem = check(listed) if listed else NO_APPLICATION
        if problem is None:
            return listed
        time.sleep(0.2)
    sys.exit(f"FAIL: {what}: {problem}\n{describe(listing())}")
