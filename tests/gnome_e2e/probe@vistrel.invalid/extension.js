// The tests' own view of the session, taken by other means than the
// companion's: Shell.Screenshot of the whole screen into a file (decoded by
// the test with Pillow), the windows with their titles and classes (which
// the companion never reports, so a test can tell them apart), the pointer
// and whether the shell has settled, whether an accelerator is taken. No caller check: it exists only in the
// throw-away sessions of the tests.
const {Gio, GLib, Meta, Shell} = imports.gi;
const Main = imports.ui.main;

const PROBE_XML = `<node>
  <interface name="org.vistrel.Probe1">
    <method name="State"><arg type="s" direction="out" name="json"/></method>
    <method name="Screenshot">
      <arg type="b" direction="in" name="cursor"/>
      <arg type="s" direction="in" name="file"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <method name="Move">
      <arg type="t" direction="in" name="window"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="b" direction="out" name="found"/>
    </method>
    <method name="X11"><arg type="s" direction="out" name="json"/></method>
    <method name="Taken">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="b" direction="out" name="taken"/>
    </method>
  </interface>
</node>`;

class Probe {
    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(PROBE_XML, this);
        this._object.export(Gio.DBus.session, '/org/vistrel/Probe');
        // A pointer left at (0, 0) would open the overview the shell shows
        // at start; the tests want the windows.
        this._startupId = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
    }

    disable() {
        Main.layoutManager.disconnect(this._startupId);
        this._object.unexport();
        this._object = null;
    }

    State() {
        const [x, y] = global.get_pointer();
        const focus = global.display.get_focus_window();
        const windows = global.get_window_actors().map(actor => {
            const w = actor.get_meta_window();
            const f = w.get_frame_rect();
            return {
                id: w.get_id(), title: w.get_title() ?? '', wmClass: w.get_wm_class() ?? '',
                pid: w.get_pid(), type: w.get_window_type(), frame: [f.x, f.y, f.width, f.height],
            };
        });
        return JSON.stringify({
            settled: !Main.layoutManager._startingUp && !Main.overview.visible && !Main.overview.animationInProgress,
            // A program sets the pointer's sprite over its surface when it
            // gets to it; until then the shell draws none.
            sprite: Meta.CursorTracker.get_for_display(global.display).get_sprite() !== null,
            monitors: Main.layoutManager.monitors.map(m => [m.x, m.y, m.width, m.height]),
            panel: [Main.panel.x, Main.panel.y, Main.panel.width, Main.panel.height],
            pointer: [x, y], focus: focus ? focus.get_id() : 0, windows,
        });
    }

    // The window's frame moved to (x, y), as a person drags it: partly off
    // a monitor, or across two, is allowed.
    Move(id, x, y) {
        const actor = global.get_window_actors().find(a => a.get_meta_window().get_id() === Number(id));
        if (actor === undefined)
            return false;
        actor.get_meta_window().move_frame(true, x, y);
        return true;
    }

    // The X display of the shell's Xwayland, as the shell would hand it to
    // the programs it starts (empty without Xwayland).
    X11() {
        return JSON.stringify({display: GLib.getenv('DISPLAY') ?? '', xauthority: GLib.getenv('XAUTHORITY') ?? ''});
    }

    // Whether mutter holds the accelerator already (a keybinding of its
    // settings, a grab): a grab of it fails. One that succeeds is let go at
    // once.
    Taken(accelerator) {
        const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
        if (action === Meta.KeyBindingAction.NONE)
            return true;
        global.display.ungrab_accelerator(action);
        return false;
    }

    ScreenshotAsync([cursor, file], invocation) {
        const stream = Gio.File.new_for_path(file).replace(null, false, Gio.FileCreateFlags.NONE, null);
        new Shell.Screenshot().screenshot(cursor, stream, (shooter, result) => {
            try {
                shooter.screenshot_finish(result);
                stream.close(null);
                invocation.return_value(new GLib.Variant('(b)', [true]));
            } catch (e) {
                invocation.return_gerror(e);
            }
        });
    }
}

/* exported init */
function init() {
    return new Probe();
}
