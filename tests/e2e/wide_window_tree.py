"""Walks the real program in a wide window over AT-SPI: the tabs are a rail down the left edge
(the same five page tabs as the tab bar, top to bottom, and no tab bar), a screen reader's Press
on a rail item changes the tab, and the keyboard reaches the rail and moves along it. Exits 1 with
the tree when a check fails.

    wide_window_tree.py WINDOW_ID
"""
import subprocess
import sys

import pyatspi

sys.dont_write_bytecode = True  # keeps the source folder clean of the module's compiled copy
import atspi_tree  # noqa: E402

TABS = ["今天", "分析", "倾诉", "历史", "我的"]
RAIL_WIDTH = 96


def tree():
    return atspi_tree.tree(showing_only=True)


def describe(listed):
    return "\n".join(f"  {e['role']} {e['name']!r} {e['actions']} {extents(e)}"
                     for e in listed) or "  (none)"


def wait_for(check, what):
    listed = atspi_tree.wait_for(tree, check, what, describe)
    print(f"ok: {what}")
    return listed


def extents(entry):
    try:
        box = entry["node"].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        return (box.x, box.y, box.width, box.height)
    except Exception:
        return None


def page_tabs(listed):
    return [e for e in listed if e["role"] == "page tab"]


def rail(listed):
    tabs = page_tabs(listed)
    if [e["name"] for e in tabs] != TABS:
        return f"page tabs on show: {[e['name'] for e in tabs]}"
    boxes = [extents(e) for e in tabs]
    if None in boxes:
        return "a page tab has no place"
    if any(x < 0 or x + width > RAIL_WIDTH for x, _, width, _ in boxes):
        return f"not all in the rail at the left edge: {boxes}"
    if any(b[1] <= a[1] for a, b in zip(boxes, boxes[1:])):
        return f"not one under another: {boxes}"
    return None


def state_of(name, state):
    def check(listed):
        found = [e for e in page_tabs(listed) if e["name"] == name]
        if not found:
            return f"no page tab {name!r}"
        return None if state in found[0]["states"] else f"{name!r} lacks {state}"
    return check


def key(window, *names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", "--delay", "60", *names], check=True)


def main():
    window = sys.argv[1]
    wait_for(rail, "the five tabs stand one under another in a rail at the left edge")
    wait_for(lambda listed: None if [e for e in listed if e["name"] == "Aurelo"] else
             "today is not on show", "today is on show beside the rail")

    # A screen reader's Press on a rail item selects its tab.
    listed = tree()
    history = next(e for e in page_tabs(listed) if e["name"] == "历史")
    if "Press" not in history["actions"]:
        sys.exit(f"FAIL: the rail's 历史 cannot be pressed\n{describe(listed)}")
    history["node"].queryAction().doAction(history["actions"].index("Press"))
    wait_for(state_of("历史", pyatspi.STATE_SELECTED), "Press on 历史 selects the history tab")

    # The keyboard: Tab reaches the rail, Up and Down walk it, Return selects.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    for _ in range(12):
        if pyatspi.STATE_FOCUSED in next(e for e in page_tabs(tree())
                                         if e["name"] == "历史")["states"]:
            break
        key(window, "Tab")
    wait_for(state_of("历史", pyatspi.STATE_FOCUSED), "Tab reaches the rail on the selected tab")
    key(window, "Down")
    wait_for(state_of("我的", pyatspi.STATE_FOCUSED), "Down moves the focus to 我的")
    key(window, "Return")
    wait_for(state_of("我的", pyatspi.STATE_SELECTED), "Return selects 我的")
    key(window, "Up", "Up", "Up", "Return")
    wait_for(state_of("分析", pyatspi.STATE_SELECTED), "Up three times and Return select 分析")


if __name__ == "__main__":
    main()
