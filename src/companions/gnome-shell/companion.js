// Vistrel's companion inside GNOME Shell: the shell alone may list windows,
// take pictures and grab keys on Wayland, so it does that for the one
// Vistrel executable of this installation, over the shell's own session bus
// connection (docs/gnome-companion.md is the contract).
//
// This is the body shared by both entry files: the build puts the imports of
// one shell generation before it (Gio, GLib, Meta, Shell, St, Main) and that
// generation's extension class after it (and System, gjs's collector).

const COMPANION_PATH = '/org/vistrel/Companion';
const COMPANION_INTERFACE = 'org.vistrel.Companion1';
// 2: GrabArea's picture comes as PNG bands.
const COMPANION_VERSION = 2;
const ACCESS_DENIED = `${COMPANION_INTERFACE}.Error.AccessDenied`;
const NO_PRESS = `${COMPANION_INTERFACE}.Error.NoPress`;
const BAD_ARGUMENT = `${COMPANION_INTERFACE}.Error.BadArgument`;
const FAILED = `${COMPANION_INTERFACE}.Error.Failed`;
// How long a press's token opens the screen to its caller; the clipboard's
// PNG of a large picture may take long to encode.
const TOKEN_SECONDS = 10;
const CLIPBOARD_TOKEN_SECONDS = 60;
// A picture larger than this is no screenshot of any screen there is.
const CLIPBOARD_LIMIT_BYTES = 512 * 1024 * 1024;
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
// The shell encodes a PNG on one thread of its pool, which takes a large
// area several times as long as cutting it from the stage: the area is cut
// into bands of at least BAND_ROWS rows, at most MOST_BANDS of them, all
// encoded at once.
const BAND_ROWS = 64;
const MOST_BANDS = 16;

const COMPANION_XML = `<node>
  <interface name="${COMPANION_INTERFACE}">
    <method name="Hello">
      <arg type="u" direction="out" name="version"/>
      <arg type="s" direction="out" name="shellVersion"/>
    </method>
    <method name="GrabAccelerator">
      <arg type="s" direction="in" name="accelerator"/>
      <arg type="u" direction="out" name="id"/>
    </method>
    <method name="UngrabAccelerator">
      <arg type="u" direction="in" name="id"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <method name="ReadScreen">
      <arg type="s" direction="in" name="token"/>
      <arg type="s" direction="out" name="readingJson"/>
    </method>
    <method name="GrabArea">
      <arg type="s" direction="in" name="token"/>
      <arg type="i" direction="in" name="x"/>
      <arg type="i" direction="in" name="y"/>
      <arg type="i" direction="in" name="width"/>
      <arg type="i" direction="in" name="height"/>
      <arg type="h" direction="in" name="pipe"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <method name="SetClipboard">
      <arg type="s" direction="in" name="token"/>
      <arg type="h" direction="in" name="pipe"/>
      <arg type="b" direction="out" name="done"/>
    </method>
    <signal name="Pressed">
      <arg type="u" name="id"/>
      <arg type="s" name="token"/>
    </signal>
  </interface>
</node>`;

// An error meant for the caller, with its D-Bus name.
class CallerError extends Error {
    constructor(dbusName, message) {
        super(message);
        this.dbusName = dbusName;
    }
}

// The connection's process and its executable, as the bus daemon and the
// kernel say (never what the caller claims).
function callerExecutable(connection, sender) {
    return new Promise((resolve, reject) => {
        connection.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
            new GLib.Variant('(s)', [sender]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (conn, result) => {
                try {
                    const [pid] = conn.call_finish(result).deepUnpack();
                    resolve(GLib.file_read_link(`/proc/${pid}/exe`));
                } catch (e) {
                    reject(e);
                }
            });
    });
}

// The file descriptors a call carried, each owned by a stream from the
// moment it is taken off the message; the one the arguments name is kept,
// every other is closed at once.
function takeStream(invocation, handle, makeStream) {
    const fdList = invocation.get_message().get_unix_fd_list();
    const fds = fdList ? fdList.steal_fds() : [];
    const streams = fds.map(fd => makeStream(fd));
    streams.forEach((stream, i) => {
        if (i !== handle)
            stream.close(null);
    });
    if (handle < 0 || handle >= streams.length)
        throw new CallerError(BAD_ARGUMENT, 'no pipe came with the call');
    return streams[handle];
}

function splice(target, source) {
    return new Promise((resolve, reject) => {
        target.splice_async(source,
            Gio.OutputStreamSpliceFlags.CLOSE_SOURCE | Gio.OutputStreamSpliceFlags.CLOSE_TARGET,
            GLib.PRIORITY_DEFAULT, null, (stream, result) => {
                try {
                    resolve(stream.splice_finish(result));
                } catch (e) {
                    reject(e);
                }
            });
    });
}

function stageToContent(shooter) {
    return new Promise((resolve, reject) => {
        shooter.screenshot_stage_to_content((obj, result) => {
            try {
                resolve(obj.screenshot_stage_to_content_finish(result));
            } catch (e) {
                reject(e);
            }
        });
    });
}

function compositeToStream(texture, area, scale, cursor, stream) {
    return new Promise((resolve, reject) => {
        Shell.Screenshot.composite_to_stream(texture,
            area.x * scale, area.y * scale, area.width * scale, area.height * scale, scale,
            cursor.texture, cursor.x, cursor.y, cursor.scale,
            stream, (obj, result) => {
                try {
                    resolve(Shell.Screenshot.composite_to_stream_finish(result));
                } catch (e) {
                    reject(e);
                }
            });
    });
}

const WINDOW_TYPE_NAMES = new Map(Object.entries(Meta.WindowType).map(([name, value]) => [value, name]));
// Mutter's own "decorated" is false for every Wayland window that draws its
// title bar itself (all of GTK's and Qt's), so the kind of window tells.
const TITLED_TYPES = new Set([Meta.WindowType.NORMAL, Meta.WindowType.DIALOG,
    Meta.WindowType.MODAL_DIALOG, Meta.WindowType.UTILITY]);

function rectOf(r) {
    return [r.x, r.y, r.x + r.width, r.y + r.height];
}

function describeWindow(window) {
    const type = window.get_window_type();
    const transientFor = window.get_transient_for();
    return {
        id: window.get_id(),
        pid: Math.max(window.get_pid(), 0),
        type: WINDOW_TYPE_NAMES.get(type) ?? 'OVERRIDE_OTHER',
        frame: rectOf(window.get_frame_rect()),
        shown: window.showing_on_its_workspace() && !window.minimized,
        decorated: TITLED_TYPES.has(type) && !window.is_override_redirect(),
        transientFor: transientFor ? transientFor.get_id() : 0,
    };
}

function readScreen() {
    const monitors = Main.layoutManager.monitors.map(m => [m.x, m.y, m.x + m.width, m.y + m.height]);
    const desktop = monitors.length === 0 ? [0, 0, 0, 0] : [
        Math.min(...monitors.map(m => m[0])), Math.min(...monitors.map(m => m[1])),
        Math.max(...monitors.map(m => m[2])), Math.max(...monitors.map(m => m[3]))];
    const [x, y] = global.get_pointer();
    const focus = global.display.get_focus_window();
    const windows = global.get_window_actors()
        .map(actor => actor.get_meta_window())
        .filter(window => window !== null)
        .reverse()
        .map(describeWindow);
    return {desktop, monitors, cursor: [x, y], focus: focus ? focus.get_id() : 0, windows};
}

// The area's rows, top to bottom, in bands of its full width.
function bandsOf(area) {
    const count = Math.max(1, Math.min(MOST_BANDS, Math.floor(area.height / BAND_ROWS)));
    const rows = Math.ceil(area.height / count);
    const bands = [];
    for (let top = 0; top < area.height; top += rows)
        bands.push({x: area.x, y: area.y + top, width: area.width, height: Math.min(rows, area.height - top)});
    return bands;
}

function isPng(bytes) {
    const data = bytes.get_data() ?? [];
    return data.length >= PNG_SIGNATURE.length && PNG_SIGNATURE.every((b, i) => data[i] === b);
}

class Companion {
    constructor(metadata) {
        this._executable = metadata['vistrel-executable'];
        this._shellVersion = metadata['shell-running'] ?? '';
        // Grabbed action → the unique bus name that grabbed it.
        this._grabs = new Map();
        // Unique bus name → its Gio.bus_watch_name id.
        this._watches = new Map();
        this._press = null;
        this._object = null;
        this._activatedId = 0;
        this._collectId = 0;
    }

    start(shellVersion) {
        this._shellVersion = shellVersion;
        this._object = Gio.DBusExportedObject.wrapJSObject(COMPANION_XML, this);
        this._object.export(Gio.DBus.session, COMPANION_PATH);
        this._activatedId = global.display.connect('accelerator-activated',
            (display, action) => this._onActivated(action));
    }

    stop() {
        if (this._activatedId !== 0)
            global.display.disconnect(this._activatedId);
        this._activatedId = 0;
        for (const action of [...this._grabs.keys()])
            this._ungrab(action);
        for (const watch of this._watches.values())
            Gio.bus_unwatch_name(watch);
        this._watches.clear();
        if (this._object !== null)
            this._object.unexport();
        this._object = null;
        this._press = null;
        if (this._collectId !== 0)
            GLib.source_remove(this._collectId);
        this._collectId = 0;
    }

    // Every method: the caller is checked first, then the method's own work
    // runs; an error from either is answered here, in one place.
    _answer(invocation, work) {
        const sender = invocation.get_sender();
        callerExecutable(invocation.get_connection(), sender)
            .then(executable => {
                if (!this._executable || executable !== this._executable)
                    throw new CallerError(ACCESS_DENIED, `only ${this._executable} may call`);
                return work(sender);
            })
            .then(reply => invocation.return_value(reply))
            .catch(e => {
                if (e instanceof CallerError) {
                    invocation.return_dbus_error(e.dbusName, e.message);
                } else if (e instanceof GLib.Error && e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.NOT_FOUND)) {
                    // /proc/PID/exe of a process that is gone, or of another user's.
                    invocation.return_dbus_error(ACCESS_DENIED, 'the caller could not be told');
                } else {
                    logError(e, 'Vistrel companion');
                    invocation.return_dbus_error(FAILED, String(e.message ?? e));
                }
            });
    }

    _checkToken(token, seconds) {
        const press = this._press;
        if (press === null || token !== press.token ||
            GLib.get_monotonic_time() - press.time > seconds * 1000000)
            throw new CallerError(NO_PRESS, 'no fresh press with this token');
    }

    HelloAsync(params, invocation) {
        this._answer(invocation, () =>
            new GLib.Variant('(us)', [COMPANION_VERSION, this._shellVersion]));
    }

    GrabAcceleratorAsync([accelerator], invocation) {
        this._answer(invocation, sender => {
            const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
            if (action === Meta.KeyBindingAction.NONE)
                return new GLib.Variant('(u)', [0]);
            // Without this the shell lets the binding fire only in its normal
            // mode, not while a menu, the overview or a modal dialog holds
            // the keyboard.
            Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.ALL);
            this._grabs.set(action, sender);
            if (!this._watches.has(sender)) {
                this._watches.set(sender, Gio.bus_watch_name(Gio.BusType.SESSION, sender,
                    Gio.BusNameWatcherFlags.NONE, null, (connection, name) => this._onVanished(name)));
            }
            return new GLib.Variant('(u)', [action]);
        });
    }

    UngrabAcceleratorAsync([action], invocation) {
        this._answer(invocation, sender => {
            const done = this._grabs.get(action) === sender && this._ungrab(action);
            return new GLib.Variant('(b)', [done]);
        });
    }

    ReadScreenAsync([token], invocation) {
        this._answer(invocation, () => {
            this._checkToken(token, TOKEN_SECONDS);
            return new GLib.Variant('(s)', [JSON.stringify(readScreen())]);
        });
    }

    GrabAreaAsync([token, x, y, width, height, handle], invocation) {
        this._answer(invocation, async () => {
            const pipe = takeStream(invocation, handle, fd => new Gio.UnixOutputStream({fd, close_fd: true}));
            try {
                this._checkToken(token, TOKEN_SECONDS);
                const [stageWidth, stageHeight] = global.stage.get_size();
                if (width <= 0 || height <= 0 || x < 0 || y < 0 ||
                    x + width > stageWidth || y + height > stageHeight)
                    throw new CallerError(BAD_ARGUMENT, `the area ${width}x${height} at ${x},${y} is not on the stage`);
                const png = await this._pictureOf({x, y, width, height});
                await splice(pipe, Gio.MemoryInputStream.new_from_bytes(png));
                return new GLib.Variant('(b)', [true]);
            } finally {
                if (!pipe.is_closed())
                    pipe.close(null);
                this._collectSoon();
            }
        });
    }

    SetClipboardAsync([token, handle], invocation) {
        this._answer(invocation, async () => {
            const pipe = takeStream(invocation, handle, fd => new Gio.UnixInputStream({fd, close_fd: true}));
            try {
                this._checkToken(token, CLIPBOARD_TOKEN_SECONDS);
                const received = Gio.MemoryOutputStream.new_resizable();
                const length = await splice(received, pipe);
                const bytes = received.steal_as_bytes();
                if (length > CLIPBOARD_LIMIT_BYTES || !isPng(bytes))
                    return new GLib.Variant('(b)', [false]);
                St.Clipboard.get_default().set_content(St.ClipboardType.CLIPBOARD, 'image/png', bytes);
                return new GLib.Variant('(b)', [true]);
            } finally {
                if (!pipe.is_closed())
                    pipe.close(null);
            }
        });
    }

    // The stage as painted, without the pointer, then the area of it with
    // the pointer's sprite drawn where the shell shows it, as PNG bands one
    // after another.
    async _pictureOf(area) {
        const shooter = new Shell.Screenshot();
        const [content, scale, cursorContent, cursorPoint, cursorScale] = await stageToContent(shooter);
        const cursor = cursorContent === null
            ? {texture: null, x: 0, y: 0, scale: 1}
            : {texture: cursorContent.get_texture(), x: cursorPoint.x * scale, y: cursorPoint.y * scale,
                scale: cursorScale};
        const texture = content.get_texture();
        const bands = await Promise.all(bandsOf(area).map(async band => {
            const encoded = Gio.MemoryOutputStream.new_resizable();
            await compositeToStream(texture, band, scale, cursor, encoded);
            encoded.close(null);
            return encoded.steal_as_bytes();
        }));
        const joined = Gio.MemoryOutputStream.new_resizable();
        for (const band of bands)
            joined.write_bytes(band, null);
        joined.close(null);
        return joined.steal_as_bytes();
    }

    // The stage's texture and the bands' pixbufs are a few megabytes of the
    // GPU's or the heap's that the script engine counts as a few bytes each:
    // left to it, hundreds of captures pile up (gigabytes after 300 of
    // 1200 x 800) before it collects. A collection takes about as long as
    // the picture itself, so it runs once the shell has nothing else to do,
    // after the picture is on its way.
    _collectSoon() {
        if (this._collectId !== 0)
            return;
        this._collectId = GLib.idle_add(GLib.PRIORITY_LOW, () => {
            this._collectId = 0;
            System.gc();
            return GLib.SOURCE_REMOVE;
        });
    }

    _onActivated(action) {
        const destination = this._grabs.get(action);
        if (destination === undefined)
            return;
        this._press = {token: GLib.uuid_string_random(), time: GLib.get_monotonic_time()};
        Gio.DBus.session.emit_signal(destination, COMPANION_PATH, COMPANION_INTERFACE, 'Pressed',
            new GLib.Variant('(us)', [action, this._press.token]));
    }

    _ungrab(action) {
        const done = global.display.ungrab_accelerator(action);
        this._grabs.delete(action);
        return done;
    }

    _onVanished(name) {
        for (const [action, sender] of [...this._grabs])
            if (sender === name)
                this._ungrab(action);
        const watch = this._watches.get(name);
        if (watch !== undefined)
            Gio.bus_unwatch_name(watch);
        this._watches.delete(name);
    }
}
