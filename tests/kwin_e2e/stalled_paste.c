/* A program that pastes and never finishes: through data control (no window,
 * no focus needed) it asks for the clipboard COUNT times as TYPE, reads the
 * first byte of each answer, so each is known to be under way, and then
 * reads nothing more, holding every pipe open until it is killed.
 *
 * Usage: vistrel_kwin_stalled_paste TYPE COUNT READY_FILE
 * READY_FILE gets "stalled COUNT" once every answer has begun. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-data-control-unstable-v1-client-protocol.h"

/* Asks the Wayland compositor for the clipboard over data control and stalls each transfer after
   its first byte. One struct paster, handed to the listeners as their data, carries what main and
   the callbacks share, and the callbacks run while main waits in wl_display_roundtrip. The first
   roundtrip finds the manager and the seat, the second learns the current offer and its types, and
   the third sends the requests whose pipes are then read. */
struct paster {
    const char *type;
    struct zwlr_data_control_manager_v1 *manager;
    struct wl_seat *seat;
    struct zwlr_data_control_offer_v1 *announced; /* the newest offer */
    int announced_has_type;
    struct zwlr_data_control_offer_v1 *selection; /* the selection, when it has the type */
};

static void global_added(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                         uint32_t version) {
    struct paster *p = data;
    (void)version;
    /* The first manager and the first seat win. Binding version 1 also keeps the compositor from
       sending the primary selection event of version 2, whose slot in device_listener is NULL. */
    if (strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && !p->manager)
        p->manager = wl_registry_bind(registry, name, &zwlr_data_control_manager_v1_interface, 1);
    else if (strcmp(interface, wl_seat_interface.name) == 0 && !p->seat)
        p->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_removed(void *data, struct wl_registry *registry, uint32_t name) {
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

static void offered_type(void *data, struct zwlr_data_control_offer_v1 *offer, const char *type) {
    struct paster *p = data;
    /* Types come one event at a time; one for an older offer must not set the flag of the newest. */
    if (offer == p->announced && strcmp(type, p->type) == 0) p->announced_has_type = 1;
}

static const struct zwlr_data_control_offer_v1_listener offer_listener = {offered_type};

static void data_offer(void *data, struct zwlr_data_control_device_v1 *device,
                       struct zwlr_data_control_offer_v1 *offer) {
    struct paster *p = data;
    (void)device;
    p->announced = offer;
    p->announced_has_type = 0;
    /* The type events follow this one, so the listener has to be in place before the callback
       returns. */
    zwlr_data_control_offer_v1_add_listener(offer, &offer_listener, p);
}

static void selection(void *data, struct zwlr_data_control_device_v1 *device,
                      struct zwlr_data_control_offer_v1 *offer) {
    struct paster *p = data;
    (void)device;
    /* The selection is named after its offer and types, so the flag is complete by now. A null
       offer is an empty clipboard. */
    p->selection = offer && offer == p->announced && p->announced_has_type ? offer : NULL;
}

static void finished(void *data, struct zwlr_data_control_device_v1 *device) { (void)data, (void)device; }

static const struct zwlr_data_control_device_v1_listener device_listener = {data_offer, selection, finished, NULL};

static int die(const char *why) {
    fprintf(stderr, "vistrel_kwin_stalled_paste: %s\n", why);
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 4) return die("usage: vistrel_kwin_stalled_paste TYPE COUNT READY_FILE");
    struct paster p = {.type = argv[1]};
    int count = atoi(argv[2]);
    /* atoi gives 0 for text that is no number, so that is refused here too. */
    if (count <= 0 || count > 256) return die("COUNT is 1 to 256");
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) return die("no Wayland compositor");
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &p);
    wl_display_roundtrip(display);
    if (!p.manager || !p.seat) return die("the compositor offers no data control or no seat");
    struct zwlr_data_control_device_v1 *device = zwlr_data_control_manager_v1_get_data_device(p.manager, p.seat);
    zwlr_data_control_device_v1_add_listener(device, &device_listener, &p);
    wl_display_roundtrip(display);
    if (!p.selection) return die("the clipboard holds nothing of that type");

    int *pipes = calloc((size_t)count, sizeof *pipes);
    for (int i = 0; i < count; i++) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return die("no pipe");
        zwlr_data_control_offer_v1_receive(p.selection, p.type, ends[1]);
        /* libwayland duplicated the descriptor for the request. Kept open, this end would hide the
           end of an answer from read. */
        close(ends[1]);
        pipes[i] = ends[0];
    }
    /* Sends the queued requests; without it the reads below could wait forever. */
    if (wl_display_roundtrip(display) < 0) return die("lost the compositor");
    for (int i = 0; i < count; i++) {
        char first;
        if (read(pipes[i], &first, 1) != 1) return die("an answer ended before its first byte");
    }
    FILE *ready = fopen(argv[3], "w");
    if (!ready) return die("cannot write READY_FILE");
    fprintf(ready, "stalled %d\n", count);
    /* Closing flushes the text, which would otherwise stay in the buffer while the loop below
       runs. */
    fclose(ready);
    for (;;) pause();
}
