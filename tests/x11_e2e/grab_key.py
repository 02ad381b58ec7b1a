#!/usr/bin/python3
"""Another X client's view of a key combination: can it grab it?

Usage: grab_key.py check COMBO   exit 0 when COMBO can be grabbed on the root
                                 under every mix of the lock modifiers (Caps,
                                 Num and Scroll Lock), 1 when any is refused
       grab_key.py held COMBO    exit 0 when the plain COMBO is refused (some
                                 client holds it), 1 when it could be grabbed
       grab_key.py hold COMBO    grabs COMBO under every lock mix, prints
                                 "holding" and keeps it until killed

COMBO is as xdotool writes it: ctrl+shift+F5, alt+F12, ...
Every grab it gets is released before it exits (check, held), or by the
server when it is killed (hold). check and held grab for a moment: never run
them while another client may be grabbing the same combination, or the two
refuse each other.
"""
import itertools
import sys

from Xlib import X, XK, display, error

MODIFIERS = {"ctrl": X.ControlMask, "shift": X.ShiftMask, "alt": X.Mod1Mask, "super": X.Mod4Mask}


def parse(d, combo):
    *mods, key = combo.split("+")
    mask = 0
    for m in mods:
        mask |= MODIFIERS[m.lower()]
    keycode = d.keysym_to_keycode(XK.string_to_keysym(key))
    if not keycode:
        raise SystemExit(f"no key {key!r} on this keyboard")
    return mask, keycode


def lock_masks(d):
    """Every mix of Caps Lock and the modifiers that Num and Scroll Lock are on."""
    locks = [X.LockMask]
    wanted = {d.keysym_to_keycode(XK.string_to_keysym(n)) for n in ("Num_Lock", "Scroll_Lock")}
    for index, keycodes in enumerate(d.get_modifier_mapping()):
        if index > X.ControlMapIndex and wanted & set(keycodes):
            locks.append(1 << index)
    return [sum(mix) for n in range(len(locks) + 1) for mix in itertools.combinations(locks, n)]


def try_grab(d, root, mask, keycode):
    """Grabs and syncs; True when the server granted it (no BadAccess)."""
    catcher = error.CatchError(error.BadAccess)
    root.grab_key(keycode, mask, True, X.GrabModeAsync, X.GrabModeAsync, onerror=catcher)
    d.sync()
    return catcher.get_error() is None


def main(argv):
    if len(argv) != 3 or argv[1] not in ("check", "held", "hold"):
        print(__doc__, file=sys.stderr)
        return 2
    command, combo = argv[1], argv[2]
    d = display.Display()
    root = d.screen().root
    mask, keycode = parse(d, combo)

    if command == "held":
        granted = try_grab(d, root, mask, keycode)
        root.ungrab_key(keycode, mask)
        d.sync()
        print(f"{combo}: {'free' if granted else 'held by another client'}")
        return 1 if granted else 0

    refused = [hex(locks) for locks in lock_masks(d) if not try_grab(d, root, mask | locks, keycode)]
    if command == "hold":
        if refused:
            print(f"{combo} is held already (lock mixes {refused})", file=sys.stderr)
            return 1
        print("holding", flush=True)
        while True:
            d.next_event()
    root.ungrab_key(keycode, X.AnyModifier)
    d.sync()
    if refused:
        print(f"{combo}: refused with lock modifiers {', '.join(refused)}")
        return 1
    print(f"{combo}: free under every lock mix")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
