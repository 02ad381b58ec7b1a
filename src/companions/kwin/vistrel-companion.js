// Vistrel's companion inside KWin (5.27 and Plasma 6). On Wayland only the
// compositor knows every window and popup, and a KWin script cannot export a
// D-Bus method of its own, so the script owns the global shortcut and, on each
// press, sends Vistrel one reading of the screen through callDBus. Vistrel
// grabs the picture itself (ScreenShot2) from the frames it is sent. The shape
// of the reading is written down in docs/kwin-companion.md.

var SHORTCUT = "vistrel-capture";
var SERVICE = "org.vistrel.Vistrel";
var PATH = "/org/vistrel/Vistrel";
var INTERFACE = "org.vistrel.Vistrel1";

// Plasma 6 renamed what 5.27 calls clients into windows; whichever exists is
// taken at each press, so one file serves both.
function allWindows() {
    if (typeof workspace.windowList === "function")
        return workspace.windowList();
    return workspace.clientList();
}

function activeWindow() {
    var active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
    return active || null;
}

// Rectangles go out as [left, top, right, bottom], right and bottom exclusive.
// Plasma 6 gives fractional geometry: rounding both edges keeps a width that
// the picture's pixels agree with.
function edges(rect) {
    var left = Math.round(rect.x);
    var top = Math.round(rect.y);
    return [left, top, Math.round(rect.x + rect.width), Math.round(rect.y + rect.height)];
}

function idOf(window) {
    return window ? String(window.internalId) : "";
}

// Topmost first. Plasma 6 has the workspace's own stacking order (bottom
// first); 5.27 has none but gives every window its place in it.
function topmostFirst(windows) {
    var listed = [];
    for (var i = 0; i < windows.length; i++)
        listed.push(windows[i]);
    var stacking = workspace.stackingOrder;
    if (stacking && stacking.length !== undefined) {
        var rank = {};
        for (var j = 0; j < stacking.length; j++)
            rank[idOf(stacking[j])] = j;
        listed.sort(function (a, b) {
            var ra = rank[idOf(a)], rb = rank[idOf(b)];
            return (rb === undefined ? -1 : rb) - (ra === undefined ? -1 : ra);
        });
    } else {
        listed.sort(function (a, b) { return b.stackingOrder - a.stackingOrder; });
    }
    return listed;
}

function monitors() {
    var found = [];
    if (workspace.screens && workspace.screens.length !== undefined) {
        for (var i = 0; i < workspace.screens.length; i++)
            found.push(edges(workspace.screens[i].geometry));
        return found;
    }
    for (var n = 0; n < workspace.numScreens; n++)
        found.push(edges(workspace.clientArea(KWin.ScreenArea, n, workspace.currentDesktop)));
    return found;
}

// Plasma 6 has the property; 5.27 gives the desktop's number (-1: all).
function onCurrentDesktop(window) {
    if (typeof window.onCurrentDesktop === "boolean")
        return window.onCurrentDesktop;
    return !!window.onAllDesktops || window.desktop === workspace.currentDesktop;
}

function describe(window) {
    var isMenu = !!(window.dropdownMenu || window.popupMenu || window.menu || window.comboBox);
    return {
        id: idOf(window),
        pid: window.pid,
        caption: String(window.caption),
        popup: !!(window.popupWindow || window.tooltip || isMenu),
        menu: isMenu,
        decorated: !window.noBorder && !!(window.normalWindow || window.dialog),
        shown: !window.minimized && onCurrentDesktop(window) && !window.hidden,
        frame: edges(window.frameGeometry),
        transientFor: window.transientFor ? idOf(window.transientFor) : ""
    };
}

function reading() {
    var cursor = workspace.cursorPos;
    var windows = topmostFirst(allWindows()).map(describe);
    return {
        desktop: edges(workspace.virtualScreenGeometry),
        monitors: monitors(),
        cursor: [Math.round(cursor.x), Math.round(cursor.y)],
        focus: idOf(activeWindow()),
        windows: windows
    };
}

function pressed() {
    callDBus(SERVICE, PATH, INTERFACE, "Pressed", JSON.stringify(reading()));
}

// No key of its own: Vistrel sets the key through kglobalaccel and reads
// there whether it was granted.
registerShortcut(SHORTCUT, "Vistrel: capture the active window with its menus", "", pressed);
