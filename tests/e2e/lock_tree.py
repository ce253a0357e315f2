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

sys.dont_write_bytecode = True  # keeps the source folder clean of the module's compiled copy
import atspi_tree  # noqa: E402
from atspi_tree import text_of  # noqa: E402

# What the lock's overlay itself lists: the pad's keys, its title and message, the way out.
PAD_KEYS = [str(d) for d in range(10)] + ["删除", "确定"]
OVERLAY_ACTIONS = set(PAD_KEYS) | {"忘记 PIN？", "解锁"}
# Texts of the today screen behind the overlay, the tab bar's included.
CONTENT_NAMES = {"编辑今天", "今天", "分析", "倾诉", "历史", "我的", "漂流瓶", "保存", "关闭"}
# Today's note, as the test's journal holds it.
NOTE = "只给自己看的笔记"


def tree():
    """Every node of the program, each as (accessible, name, states, action names)."""
    return [(e["node"], e["name"], e["states"], e["actions"]) for e in atspi_tree.tree()]


def describe(listed):
    lines = []
    for _, name, states, actions in listed:
        flags = " SHOWING" if pyatspi.STATE_SHOWING in states else ""
        flags += "" if pyatspi.STATE_SENSITIVE in states else " insensitive"
        lines.append(f"  {name!r}{flags} {actions}")
    return "\n".join(lines) or "  (no application named aurelo)"


def wait_for(check, what):
    return atspi_tree.wait_for(tree, check, what, describe)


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
