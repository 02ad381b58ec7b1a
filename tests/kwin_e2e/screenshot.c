/* The tests' own picture of KWin's screen, made apart from anything Vistrel
 * does: org.kde.KWin.ScreenShot2, which KWin grants only to an executable
 * whose .desktop file lists the interface in
 * X-KDE-DBUS-Restricted-Interfaces (the harness writes one for this program).
 *
 * Usage: vistrel_kwin_screenshot OUT.png [X Y WIDTH HEIGHT]
 *        vistrel_kwin_screenshot --window ID OUT.png
 *        vistrel_kwin_screenshot --time COUNT X Y WIDTH HEIGHT
 * The first writes the whole screen or the area, without the cursor (with it
 * when VISTREL_SCREENSHOT_CURSOR=1), as an
 * RGBA PNG; the second one window alone (its internalId, with its title bar,
 * without its shadow) as KWin draws it. The third grabs the area COUNT times and prints each grab's
 * milliseconds, from the call to the last byte read, one a line. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <png.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Everything read from the pipe: KWin writes the pixels there while (or
 * after) it answers, so a thread drains it for the whole call. */
struct drained {
    int fd;
    unsigned char *bytes;
    size_t size, capacity;
    int error;
};

static void *drain(void *data) {
    struct drained *d = data;
    for (;;) {
        if (d->capacity - d->size < 65536) {
            size_t capacity = d->capacity ? d->capacity * 2 : 1 << 20;
            unsigned char *grown = realloc(d->bytes, capacity);
            if (!grown) { d->error = ENOMEM; return NULL; }
            d->bytes = grown, d->capacity = capacity;
        }
        ssize_t n = read(d->fd, d->bytes + d->size, d->capacity - d->size);
        if (n == 0) return NULL;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { d->error = errno; return NULL; }
        d->size += (size_t)n;
    }
}

struct picture {
    guint32 width, height, stride, format;
    unsigned char *pixels; /* ARGB32 premultiplied, as KWin sends it */
};

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static guint32 result_uint(GVariant *results, const char *key) {
    guint32 value = 0;
    g_variant_lookup(results, key, "u", &value);
    return value;
}

/* One grab: of the window when window is not NULL, else of the area, else
 * of the whole screen. 0 on success; else the reason is printed. */
static int grab(GDBusConnection *bus, const char *window, const int *area, struct picture *out) {
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) { perror("pipe2"); return 1; }
    struct drained drained = {.fd = pipe_fds[0]};
    pthread_t reader;
    if (pthread_create(&reader, NULL, drain, &drained) != 0) {
        close(pipe_fds[0]), close(pipe_fds[1]);
        fprintf(stderr, "no reader thread\n");
        return 1;
    }
    GUnixFDList *fds = g_unix_fd_list_new_from_array(&pipe_fds[1], 1); /* takes the write end */
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    /* VISTREL_SCREENSHOT_CURSOR=1: with the pointer, as Vistrel asks for it. */
    const char *cursor = getenv("VISTREL_SCREENSHOT_CURSOR");
    g_variant_builder_add(&options, "{sv}", "include-cursor",
                          g_variant_new_boolean(cursor && strcmp(cursor, "1") == 0));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    const char *method = "CaptureWorkspace";
    GVariant *arguments;
    if (window) {
        g_variant_builder_add(&options, "{sv}", "include-decoration", g_variant_new_boolean(TRUE));
        g_variant_builder_add(&options, "{sv}", "include-shadow", g_variant_new_boolean(FALSE));
        method = "CaptureWindow";
        arguments = g_variant_new("(sa{sv}h)", window, &options, 0);
    } else if (area) {
        method = "CaptureArea";
        arguments = g_variant_new("(iiuua{sv}h)", area[0], area[1], (guint32)area[2], (guint32)area[3], &options, 0);
    } else {
        arguments = g_variant_new("(a{sv}h)", &options, 0);
    }
    GError *error = NULL;
    GVariant *reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
        method, arguments, G_VARIANT_TYPE("(a{sv})"),
        G_DBUS_CALL_FLAGS_NONE, 30000, fds, NULL, NULL, &error);
    /* Our write end must go before the read can end: the list holds it. */
    g_object_unref(fds);
    if (!reply) {
        /* No writer is left once the list is gone, so the reader ends. */
        pthread_join(reader, NULL);
        close(pipe_fds[0]);
        free(drained.bytes);
        fprintf(stderr, "ScreenShot2 refused: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    pthread_join(reader, NULL);
    close(pipe_fds[0]);
    GVariant *results = g_variant_get_child_value(reply, 0);
    out->width = result_uint(results, "width");
    out->height = result_uint(results, "height");
    out->stride = result_uint(results, "stride");
    out->format = result_uint(results, "format");
    g_variant_unref(results);
    g_variant_unref(reply);
    out->pixels = drained.bytes;
    if (drained.error) { fprintf(stderr, "reading the pipe: %s\n", strerror(drained.error)); return 1; }
    /* 5 and 6: QImage's ARGB32 and ARGB32_Premultiplied; 4: RGB32. */
    if (out->format < 4 || out->format > 6) { fprintf(stderr, "unexpected format %u\n", out->format); return 1; }
    if ((size_t)out->stride * out->height > drained.size || out->stride < out->width * 4) {
        fprintf(stderr, "short picture: %zu bytes for %ux%u stride %u\n", drained.size, out->width, out->height,
                out->stride);
        return 1;
    }
    return 0;
}

static int write_png(const char *path, const struct picture *p) {
    FILE *file = fopen(path, "wb");
    if (!file) { perror(path); return 1; }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    unsigned char *row = malloc((size_t)p->width * 4);
    int status = 1;
    if (png && info && row && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, p->width, p->height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_write_info(png, info);
        for (guint32 y = 0; y < p->height; y++) {
            const unsigned char *source = p->pixels + (size_t)y * p->stride;
            /* Little-endian 0xAARRGGBB: B, G, R, A in memory. The alpha
             * stays: a window alone has it where its client drew a shadow
             * or a rounded corner. PNG's colours are not premultiplied. */
            for (guint32 x = 0; x < p->width; x++) {
                unsigned alpha = p->format == 4 ? 255 : source[4 * x + 3];
                for (int c = 0; c < 3; c++) {
                    unsigned value = source[4 * x + 2 - c];
                    if (p->format == 6 && alpha != 255) value = alpha ? (value * 255 + alpha / 2) / alpha : 0;
                    row[4 * x + c] = (unsigned char)(value > 255 ? 255 : value);
                }
                row[4 * x + 3] = (unsigned char)alpha;
            }
            png_write_row(png, row);
        }
        png_write_end(png, NULL);
        status = 0;
    }
    free(row);
    png_destroy_write_struct(&png, &info);
    if (fclose(file) != 0) status = 1;
    if (status) fprintf(stderr, "writing %s failed\n", path);
    return status;
}

static int parse_area(char **argv, int *area) {
    for (int i = 0; i < 4; i++) {
        char *end;
        long value = strtol(argv[i], &end, 10);
        if (*end || (i >= 2 && value <= 0)) return 1;
        area[i] = (int)value;
    }
    return 0;
}

int main(int argc, char **argv) {
    int area[4];
    int timing = argc == 7 && strcmp(argv[1], "--time") == 0;
    int window = argc == 4 && strcmp(argv[1], "--window") == 0;
    if (!(argc == 2 || argc == 6 || timing || window) || (argc >= 6 && parse_area(argv + argc - 4, area))) {
        fprintf(stderr, "usage: vistrel_kwin_screenshot OUT.png [X Y WIDTH HEIGHT]\n"
                        "       vistrel_kwin_screenshot --window ID OUT.png\n"
                        "       vistrel_kwin_screenshot --time COUNT X Y WIDTH HEIGHT\n");
        return 2;
    }
    GError *error = NULL;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (!bus) { fprintf(stderr, "no session bus: %s\n", error->message); g_error_free(error); return 1; }
    int status = 0;
    if (timing) {
        int count = atoi(argv[2]);
        for (int i = 0; i < count && status == 0; i++) {
            struct picture p = {0};
            double start = now_ms();
            status = grab(bus, NULL, area, &p);
            if (status == 0) printf("%.3f\n", now_ms() - start);
            free(p.pixels);
        }
    } else {
        struct picture p = {0};
        status = grab(bus, window ? argv[2] : NULL, argc == 6 ? area : NULL, &p);
        if (status == 0) status = write_png(argv[window ? 3 : 1], &p);
        free(p.pixels);
    }
    g_object_unref(bus);
    return status;
}
