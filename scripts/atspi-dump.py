#!/usr/bin/python3
"""Prints the accessibility tree of the running Kestrelframe as screen readers see it on AT-SPI.

Each line: role, "name", [description], value when the object has one, and its states of
interest. Run by scripts/atspi-dump.sh, which starts the program under Xvfb on a bus of its own.
"""
import argparse
import sys
import time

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


def dump(app_name, limit):
    """The tree of the named application, or None while it is not on the bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == app_name.lower():
            out = []
            describe(app, 0, out, limit)
            return "\n".join(out)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("app", nargs="?", default="kestrelframe")
    parser.add_argument("--depth", type=int, default=30)
    # A slow start (a sanitizer build, a busy machine) is waited for: the dump is taken again
    # until the application is there and its tree holds this text.
    parser.add_argument("--until", default="")
    parser.add_argument("--timeout", type=float, default=30)
    args = parser.parse_args()
    end = time.monotonic() + args.timeout
    while True:
        tree = dump(args.app, args.depth)
        if tree is not None and args.until in tree:
            print(tree)
            return 0
        if time.monotonic() > end:
            break
        time.sleep(0.5)
    if tree is None:
        print("no application named " + args.app + " on the accessibility bus", file=sys.stderr)
        return 1
    print(tree)
    print("the tree never held " + repr(args.until), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
