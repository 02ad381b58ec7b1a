"""Stands in for Vistrel on the session bus: owns org.vistrel.Vistrel (or
the name it is given: a test's own probe of the screen calls another) and
writes the reading of every Pressed call, one JSON document a line, to the
file it is given, so a test can wait for the next one.

Usage: vistrel_stand_in.py READINGS_FILE [BUS_NAME]
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib


class StandIn(dbus.service.Object):
    def __init__(self, bus, readings):
        super().__init__(bus, "/org/vistrel/Vistrel")
        self.readings = readings

    @dbus.service.method("org.vistrel.Vistrel1", in_signature="s", out_signature="")
    def Pressed(self, reading):
        # One line each: JSON's own escapes keep a caption's newline inside.
        self.readings.write(reading.replace("\n", "\\n") + "\n")
        self.readings.flush()


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    with open(sys.argv[1], "a", encoding="utf-8") as readings:
        # Exported before the name is taken: whoever sees the name can call.
        StandIn(bus, readings)
        name = dbus.service.BusName(sys.argv[2] if len(sys.argv) > 2 else "org.vistrel.Vistrel", bus,
                                    do_not_queue=True)
        GLib.MainLoop().run()
        del name


if __name__ == "__main__":
    main()
