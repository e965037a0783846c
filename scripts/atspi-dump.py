#!/usr/bin/python3
"""Prints the accessibility tree of the running Kestrelframe as screen readers see it on AT-SPI.

Each line: role, "name", [description], value when the object has one, and its states of
interest. Run by scripts/atspi-dump.sh, which starts the program under Xvfb on a bus of its own.
"""
import sys

import pyatspi


def describe(obj, depth, out, limit):
    if depth > limit:
        return
    try:
        role = obj.getRoleName()
        name = obj.name or ""
        desc = obj.description or ""
        states = obj.getState()
    except Exception as e:  # an object gone while walking
        out.append("  " * depth + f"<gone: {e}>")
        return
    line = "  " * depth + f'{role} "{name}"'
    if desc:
        line += f" [{desc}]"
    try:
        value = obj.queryValue()
        line += f" value={value.currentValue:g}"
    except NotImplementedError:
        pass
    except Exception:
        pass
    flags = [s for s, st in (("showing", pyatspi.STATE_SHOWING), ("focused", pyatspi.STATE_FOCUSED))
             if states.contains(st)]
    if flags:
        line += " (" + ", ".join(flags) + ")"
    out.append(line)
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            describe(child, depth + 1, out, limit)


def main():
    app_name = sys.argv[1] if len(sys.argv) > 1 else "kestrelframe"
    limit = int(sys.argv[2]) if len(sys.argv) > 2 else 30
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == app_name.lower():
            out = []
            describe(app, 0, out, limit)
            print("\n".join(out))
            return 0
    print("no application named " + app_name + " on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
