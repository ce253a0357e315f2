"""Walks the real program's main screens over AT-SPI as a screen reader does: the texts each
screen shows are listed with their roles, switches are check boxes with their state, the score
slider has its range and value, history rows say the whole day, and the bottles card, the period
switch and the signed-out account card answer Press. Exits 1 with the tree when a check fails.

    screen_reader_tree.py NOTE_TODAY NOTE_YESTERDAY
"""
import sys

import pyatspi

sys.dont_write_bytecode = True  # keeps the source folder clean of the module's compiled copy
import atspi_tree  # noqa: E402


def tree():
    return atspi_tree.tree(showing_only=True)


def describe(listed):
    return "\n".join(f"  {e['role']} {e['name']!r} {e['actions']}" for e in listed) or "  (none)"


def wait_for(check, what):
    listed = atspi_tree.wait_for(tree, check, what, describe)
    print(f"ok: {what}")
    return listed


def find(listed, name, role=None):
    return [e for e in listed if e["name"] == name and (role is None or e["role"] == role)]


def has(role, name):
    return lambda listed: None if find(listed, name, role) else f"no {role} {name!r}"


def press(name, role=None):
    def pressable(listed):
        return None if [e for e in find(listed, name, role) if "Press" in e["actions"]] \
            else f"nothing named {name!r} to press"
    listed = wait_for(pressable, f"{name!r} can be pressed")
    entry = next(e for e in find(listed, name, role) if "Press" in e["actions"])
    entry["node"].queryAction().doAction(entry["actions"].index("Press"))


def check_box(name, checked):
    def check(listed):
        boxes = find(listed, name, "check box")
        if not boxes:
            return f"no check box {name!r}"
        state = pyatspi.STATE_CHECKED in boxes[0]["states"]
        return None if state == checked else f"{name!r} is checked: {state}"
    return check


def main():
    note_today, note_yesterday = sys.argv[1], sys.argv[2]
    # Today: its score, label, note and streak are read as texts.
    for name in ["7", "不错", note_today, "今天已记录", "连续记录（天）"]:
        wait_for(has("label", name), f"today reads {name!r}")
    press("漂流瓶", "push button")
    wait_for(has("label", "登录后才能玩漂流瓶哦"), "the bottles card opens the bottles")
    press("关闭")
    wait_for(has("push button", "编辑今天"), "back on today")

    # The record screen's slider has a range and a value.
    press("编辑今天")

    def slider(listed):
        sliders = find(listed, "心情分数", "slider")
        if not sliders:
            return "no slider"
        value = sliders[0]["node"].queryValue()
        got = (value.minimumValue, value.maximumValue, value.currentValue)
        return None if got == (1, 10, 7) else f"range and value {got}"
    wait_for(slider, "the score slider reads 1 to 10 at 7")
    press("关闭")

    # Analysis: the period switch answers Press and says which period is chosen.
    press("分析", "page tab")
    press("月", "radio button")

    def month(listed):
        radios = find(listed, "月", "radio button")
        return None if radios and pyatspi.STATE_CHECKED in radios[0]["states"] else "月 not chosen"
    wait_for(month, "the period switch chose 月")

    # History: each row says the whole day.
    press("历史", "page tab")

    def rows(listed):
        items = [e["name"] for e in listed if e["role"] == "list item"]
        wanted = [n for n in (note_today, note_yesterday)
                  if not any(n in item and " 分，" in item for item in items)]
        return None if not wanted else f"rows {items} lack {wanted}"
    wait_for(rows, "history rows say score and note")

    # Profile: the switches are check boxes with their state; the account card opens sign-in.
    press("我的", "page tab")
    wait_for(check_box("每日提醒", False), "每日提醒 is an unchecked check box")
    wait_for(check_box("App 锁", False), "App 锁 is an unchecked check box")
    press("游客模式 · 点击登录")
    wait_for(has("label", "登录，云端备份你的心情"), "the account card opens sign-in")
    print("screen reader: all checks passed")


main()
