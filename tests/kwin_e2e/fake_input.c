/* Drives KWin's input for the tests through org_kde_kwin_fake_input, which
 * KWin offers only to an executable whose .desktop file lists the interface
 * in X-KDE-Wayland-Interfaces (the harness writes one for this program).
 *
 * Usage: vistrel_kwin_fake_input STEP...
 *   move X Y        the pointer to screen pixel (X, Y)
 *   click           the left button pressed and let go
 *   key K[+K...]    the keys pressed in order and let go in reverse
 *                   (ctrl, shift, alt, meta, escape, return, tab, space, up, down,
 *                   left, right, e, f, F1..F12)
 *   down K          the key pressed and held
 *   up K            the held key let go
 * Every step has reached KWin when the program exits 0: a round trip follows
 * each, so a test may read the screen right after. */
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

struct connection {
    struct wl_display *display;
    struct wl_registry *registry;
    struct org_kde_kwin_fake_input *input;
    uint32_t version;
};

static void global_added(void *data, struct wl_registry *registry, uint32_t name,
                         const char *interface, uint32_t version) {
    struct connection *c = data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !c->input) {
        c->version = version < 4 ? version : 4;
        c->input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, c->version);
    }
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void disconnect(struct connection *c) {
    if (c->input) org_kde_kwin_fake_input_destroy(c->input);
    if (c->registry) wl_registry_destroy(c->registry);
    if (c->display) wl_display_disconnect(c->display);
}

static int die(struct connection *c, const char *why) {
    fprintf(stderr, "vistrel_kwin_fake_input: %s\n", why);
    disconnect(c);
    return 1;
}

static const struct { const char *name; uint32_t code; } keys[] = {
    {"ctrl", KEY_LEFTCTRL}, {"shift", KEY_LEFTSHIFT}, {"alt", KEY_LEFTALT}, {"meta", KEY_LEFTMETA},
    {"escape", KEY_ESC}, {"return", KEY_ENTER}, {"tab", KEY_TAB}, {"space", KEY_SPACE}, {"up", KEY_UP},
    {"down", KEY_DOWN}, {"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"e", KEY_E}, {"f", KEY_F}, {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3}, {"F4", KEY_F4}, {"F5", KEY_F5}, {"F6", KEY_F6}, {"F7", KEY_F7}, {"F8", KEY_F8},
    {"F9", KEY_F9}, {"F10", KEY_F10}, {"F11", KEY_F11}, {"F12", KEY_F12},
};

/* The evdev code of a key's name, 0 for an unknown name. */
static uint32_t key_code(const char *name, size_t length) {
    for (size_t i = 0; i < sizeof keys / sizeof keys[0]; i++)
        if (strlen(keys[i].name) == length && strncmp(keys[i].name, name, length) == 0) return keys[i].code;
    return 0;
}

static int press_keys(struct connection *c, const char *combination) {
    uint32_t codes[8];
    size_t count = 0;
    for (const char *p = combination;;) {
        const char *end = strchr(p, '+');
        size_t length = end ? (size_t)(end - p) : strlen(p);
        uint32_t code = key_code(p, length);
        if (!code || count == sizeof codes / sizeof codes[0]) return -1;
        codes[count++] = code;
        if (!end) break;
        p = end + 1;
    }
    for (size_t i = 0; i < count; i++)
        org_kde_kwin_fake_input_keyboard_key(c->input, codes[i], WL_KEYBOARD_KEY_STATE_PRESSED);
    for (size_t i = count; i-- > 0;)
        org_kde_kwin_fake_input_keyboard_key(c->input, codes[i], WL_KEYBOARD_KEY_STATE_RELEASED);
    return 0;
}

int main(int argc, char **argv) {
    struct connection c = {0};
    c.display = wl_display_connect(NULL);
    if (!c.display) return die(&c, "cannot connect to the Wayland display");
    c.registry = wl_display_get_registry(c.display);
    wl_registry_add_listener(c.registry, &registry_listener, &c);
    if (wl_display_roundtrip(c.display) < 0) return die(&c, "the first round trip failed");
    if (!c.input) return die(&c, "KWin offers no org_kde_kwin_fake_input to this program");
    if (c.version < 4) return die(&c, "org_kde_kwin_fake_input is older than version 4 (no keys)");
    org_kde_kwin_fake_input_authenticate(c.input, "Vistrel tests", "drives the programs under test");
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            org_kde_kwin_fake_input_pointer_motion_absolute(c.input, wl_fixed_from_int(atoi(argv[i + 1])),
                                                            wl_fixed_from_int(atoi(argv[i + 2])));
            i += 2;
        } else if (strcmp(argv[i], "click") == 0) {
            org_kde_kwin_fake_input_button(c.input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(c.input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        } else if ((strcmp(argv[i], "down") == 0 || strcmp(argv[i], "up") == 0) && i + 1 < argc) {
            uint32_t code = key_code(argv[i + 1], strlen(argv[i + 1]));
            if (!code) return die(&c, "unknown key");
            org_kde_kwin_fake_input_keyboard_key(c.input, code, argv[i][0] == 'd' ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                                                 : WL_KEYBOARD_KEY_STATE_RELEASED);
            i++;
        } else if (strcmp(argv[i], "key") == 0 && i + 1 < argc) {
            if (press_keys(&c, argv[++i]) != 0) return die(&c, "unknown key in a combination");
        } else {
            return die(&c, "usage: vistrel_kwin_fake_input [move X Y | click | key K+K... | down K | up K]...");
        }
        if (wl_display_roundtrip(c.display) < 0) return die(&c, "KWin closed the connection");
    }
    disconnect(&c);
    return 0;
}
