"""The calls a test makes to KWin on the session bus, as Vistrel will make
them: its scripting interface and kglobalaccel (which runs inside KWin).

Usage: kwin_dbus.py load PATH NAME     load and start a script, print its id
       kwin_dbus.py unload NAME        print whether KWin unloaded it
       kwin_dbus.py loaded NAME        exit 0 when it is loaded, 1 when not
       kwin_dbus.py set-key COMBO      set the companion's key, print the answer
                                       as JSON (the keys granted; [0]: refused)
       kwin_dbus.py clear-key          set the companion's key empty, print the answer
       kwin_dbus.py code COMBO         print the combination's Qt key code
       kwin_dbus.py free COMBO         exit 0 when nobody holds the key, 1 when
                                       someone does (printed)
COMBO: Ctrl+Shift+F5 and the like (Ctrl, Shift, Alt, Meta; F1 to F12).
"""
import json
import sys

import dbus

COMPONENT, ACTION = "kwin", "vistrel-capture"
ACTION_ID = [COMPONENT, ACTION, "KWin", "Vistrel: capture the active window with its menus"]
# Qt's key codes, as kglobalaccel keeps them.
MODIFIERS = {"Shift": 0x02000000, "Ctrl": 0x04000000, "Alt": 0x08000000, "Meta": 0x10000000}
KEY_F1 = 0x01000030
# SetPresent | NoAutoloading: with autoloading on, kglobalaccel answers the
# key it already has for an action the script registered and sets nothing.
SET_KEY_FLAGS = 2 | 4


def qt_key(combination):
    code = 0
    *modifiers, key = combination.split("+")
    for modifier in modifiers:
        code |= MODIFIERS[modifier]
    if not (key.startswith("F") and 1 <= int(key[1:]) <= 12):
        raise SystemExit(f"unknown key {key}")
    return code | (KEY_F1 + int(key[1:]) - 1)


def main():
    bus = dbus.SessionBus()
    command, *args = sys.argv[1:]
    scripting = dbus.Interface(bus.get_object("org.kde.KWin", "/Scripting"), "org.kde.kwin.Scripting")
    accel = dbus.Interface(bus.get_object("org.kde.kglobalaccel", "/kglobalaccel"), "org.kde.KGlobalAccel")
    if command == "load":
        print(int(scripting.loadScript(args[0], args[1], signature="ss")))
        scripting.start()
    elif command == "unload":
        print(json.dumps(bool(scripting.unloadScript(args[0]))))
    elif command == "loaded":
        sys.exit(0 if scripting.isScriptLoaded(args[0]) else 1)
    elif command == "set-key":
        granted = accel.setShortcut(ACTION_ID, dbus.Array([qt_key(args[0])], signature="i"),
                                    dbus.UInt32(SET_KEY_FLAGS))
        print(json.dumps([int(k) for k in granted]))
    elif command == "clear-key":
        granted = accel.setShortcut(ACTION_ID, dbus.Array([], signature="i"), dbus.UInt32(SET_KEY_FLAGS))
        print(json.dumps([int(k) for k in granted]))
    elif command == "code":
        print(qt_key(args[0]))
    elif command == "free":
        key = qt_key(args[0])
        if accel.isGlobalShortcutAvailable(key, "vistrel-test"):
            sys.exit(0)
        holders = accel.getGlobalShortcutsByKey(key)
        print(json.dumps([[str(part) for part in holder] for holder in holders]))
        sys.exit(1)
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
