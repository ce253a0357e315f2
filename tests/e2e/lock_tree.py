"""Reads and presses the real program's accessibility tree over AT-SPI, as a screen reader does.

    lock_tree.py locked              the PIN pad is all there is: nothing of the content is listed,
                                     and no action but the pad's can be done
    lock_tree.py press NAME...       presses the pad's (or any) buttons of those names in turn
    lock_tree.py shows NAME...       each NAME is listed and showing, and the pad is gone
    lock_tree.py reads TEXT          a node on show holds TEXT, as its name or its text

Each waits a bounded time for the tree to come to that state and exits 1, printing the tree, when
it does not.
"""
import sys
import time

import pyatspi

# What the lock's overlay itself lists: the pad's keys, its title and message, the way out.
PAD_KEYS = [str(d) for d in range(10)] + ["删除", "确定"]
OVERLAY_ACTIONS = set(PAD_KEYS) | {"忘记 PIN？", "解锁"}
# Texts of the today screen behind the overlay, the tab bar's included.
CONTENT_NAMES = {"编辑今天", "今天", "分析", "倾诉", "历史", "我的", "漂流瓶", "保存", "关闭"}
# Today's note, as the test's journal holds it.
NOTE = "只给自己看的笔记"
WAIT_SECONDS = 60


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


def nodes(node):
    """Every node under `node`, each as (accessible, name, states, action names)."""
    found = []
    try:
        states = set(node.getState().getStates())
    except Exception:
        states = set()
    try:
        action = node.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    found.append((node, node.name or "", states, actions))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.extend(nodes(child))
    return found


def tree():
    # A node can go while the walk is under way (the overlay leaving, a screen opening): then the
    # walk starts again.
    for _ in range(50):
        try:
            app = application()
            return nodes(app) if app is not None else []
        except Exception:
            time.sleep(0.1)
    app = application()
    return nodes(app) if app is not None else []


def describe(listed):
    lines = []
    for _, name, states, actions in listed:
        flags = " SHOWING" if pyatspi.STATE_SHOWING in states else ""
        flags += "" if pyatspi.STATE_SENSITIVE in states else " insensitive"
        lines.append(f"  {name!r}{flags} {actions}")
    return "\n".join(lines) or "  (no application named aurelo)"


def wait_for(check, what):
    """Calls check(tree) until it answers None (done) or the time is up; fails with its last word."""
    deadline = time.monotonic() + WAIT_SECONDS
    problem = "not looked at yet"
    while time.monotonic() < deadline:
        listed = tree()
        problem = check(listed) if listed else "no application named aurelo"
        if problem is None:
            return listed
        time.sleep(0.2)
    sys.exit(f"FAIL: {what}: {problem}\n{describe(tree())}")


def named(listed, name):
    return [entry for entry in listed if entry[1] == name]


def pad_is_all_there_is(listed):
    if not named(listed, "确定"):
        return "the PIN pad is not listed"
    content = sorted({name for _, name, _, _ in listed if name in CONTENT_NAMES})
    content += [f"the note in {name!r}" for node, name, _, _ in listed
                if NOTE in name or NOTE in text_of(node)]
    if content:
        return f"the content behind the overlay is listed: {content}"
    # Any node can be asked to take the focus; pressing is what the content must not offer.
    foreign = sorted({name for _, name, _, actions in listed
                      if set(actions) - {"SetFocus"} and name not in OVERLAY_ACTIONS})
    if foreign:
        return f"actions beside the overlay's: {foreign}"
    return None


def locked():
    listed = wait_for(pad_is_all_there_is, "while locked")
    # Still so a moment later: the lock did not merely lag behind the content.
    time.sleep(1.0)
    problem = pad_is_all_there_is(tree())
    if problem:
        sys.exit(f"FAIL: while locked, a moment on: {problem}\n{describe(tree())}")
    print(f"locked: {len(listed)} nodes, the pad's only")


def press(names):
    for name in names:
        def pressable(listed, name=name):
            for _, _, states, actions in named(listed, name):
                if "Press" in actions and pyatspi.STATE_SENSITIVE in states:
                    return None
            return f"no sensitive button named {name!r}"
        listed = wait_for(pressable, f"pressing {name!r}")
        node, _, _, actions = next(e for e in named(listed, name) if "Press" in e[3])
        node.queryAction().doAction(actions.index("Press"))


def shows(names):
    def check(listed):
        if named(listed, "确定"):
            return "the PIN pad is still listed"
        for name in names:
            if not any(pyatspi.STATE_SHOWING in states for _, _, states, _ in named(listed, name)):
                return f"{name!r} is not listed as showing"
        return None
    wait_for(check, f"showing {names}")
    print(f"shows {names}")


def reads(text):
    def check(listed):
        for node, name, states, _ in listed:
            if pyatspi.STATE_SHOWING in states and (text in name or text in text_of(node)):
                return None
        return f"no node on show holds {text!r}"
    wait_for(check, f"reading {text!r}")
    print(f"reads {text!r}")


def main():
    command, args = sys.argv[1], sys.argv[2:]
    if command == "locked":
        locked()
    elif command == "press":
        press(args)
    elif command == "shows":
        shows(args)
    elif command == "reads":
        reads(args[0])
    else:
        sys.exit(f"unknown command {command}")


main()
