/* A stand-in for Vistrel as the companion's caller: the companion answers
 * only the executable its metadata names, compared through /proc/PID/exe,
 * so the tests install this program under that name (a script would be its
 * interpreter). One session bus connection for the whole run, as Vistrel
 * keeps one: its grabs live as long as it does.
 *
 * Commands on stdin, one a line; one answer line each on stdout, "ok ..." or
 * "error D-BUS-ERROR-NAME message":
 *   hello                          ok VERSION SHELL-VERSION
 *   grab ACCELERATOR               ok ID
 *   ungrab ID                      ok true|false
 *   read TOKEN                     ok JSON
 *   area TOKEN X Y W H FILE        ok true|false BYTES MICROSECONDS (the PNG in FILE)
 *   clip TOKEN FILE                ok true|false (FILE's bytes sent through the pipe)
 * and, whenever the signal comes, "pressed ID TOKEN".
 */
#include <errno.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#define SHELL_NAME "org.gnome.Shell"
#define COMPANION_PATH "/org/vistrel/Companion"
#define COMPANION_INTERFACE "org.vistrel.Companion1"

typedef struct {
  GDBusConnection *bus;
  GMainLoop *loop;
} Client;

/* Both ends of a pipe, each closed when its owner lets go of it. */
typedef struct {
  int read_end;
  int write_end;
} Pipe;

static void close_pipe(Pipe *pipe) {
  if (pipe->read_end >= 0) close(pipe->read_end);
  if (pipe->write_end >= 0) close(pipe->write_end);
}
G_DEFINE_AUTO_CLEANUP_CLEAR_FUNC(Pipe, close_pipe)

static gboolean open_pipe(Pipe *pipe, GError **error) {
  int fds[2];
  if (!g_unix_open_pipe(fds, FD_CLOEXEC, error)) return FALSE;
  pipe->read_end = fds[0];
  pipe->write_end = fds[1];
  return TRUE;
}

static void answer_error(GError *error) {
  g_autofree char *name = g_dbus_error_get_remote_error(error);
  g_dbus_error_strip_remote_error(error);
  printf("error %s %s\n", name ? name : "local", error->message);
}

static GVariant *call(Client *client, const char *method, GVariant *args, const char *reply_type,
                      GUnixFDList *fds, GError **error) {
  return g_dbus_connection_call_with_unix_fd_list_sync(
      client->bus, SHELL_NAME, COMPANION_PATH, COMPANION_INTERFACE, method, args,
      G_VARIANT_TYPE(reply_type), G_DBUS_CALL_FLAGS_NONE, 30000, fds, NULL, NULL, error);
}

/* The reply of an asynchronous call, once the main context has it. */
typedef struct {
  GVariant *reply;
  GError *error;
  gboolean done;
} PendingReply;

static void reply_arrived(GObject *source, GAsyncResult *result, gpointer data) {
  PendingReply *pending = data;
  pending->reply = g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), NULL,
                                                                    result, &pending->error);
  pending->done = TRUE;
}

static GVariant *wait_for_reply(PendingReply *pending, GError **error) {
  while (!pending->done) g_main_context_iteration(NULL, TRUE);
  if (pending->error) g_propagate_error(error, pending->error);
  return pending->reply;
}

static void do_area(Client *client, char **words) {
  g_autoptr(GError) error = NULL;
  if (g_strv_length(words) != 7) {
    printf("error usage area TOKEN X Y W H FILE\n");
    return;
  }
  g_auto(Pipe) pipe = {-1, -1};
  if (!open_pipe(&pipe, &error)) {
    answer_error(error);
    return;
  }
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  if (g_unix_fd_list_append(fds, pipe.write_end, &error) < 0) {
    answer_error(error);
    return;
  }
  /* Only the copy in the list may stay open: the end of the stream is seen
   * when the companion closes the last write end. */
  close(pipe.write_end);
  pipe.write_end = -1;
  gint64 start = g_get_monotonic_time();
  PendingReply pending = {0};
  g_dbus_connection_call_with_unix_fd_list(
      client->bus, SHELL_NAME, COMPANION_PATH, COMPANION_INTERFACE, "GrabArea",
      g_variant_new("(siiiih)", words[1], atoi(words[2]), atoi(words[3]), atoi(words[4]),
                    atoi(words[5]), 0),
      G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 30000, fds, NULL, reply_arrived, &pending);
  g_clear_object(&fds);
  /* The message holds its own duplicate of the write end until it is sent
   * and freed; the read below ends when both are closed. */
  g_autoptr(GByteArray) picture = g_byte_array_new();
  guint8 buffer[65536];
  for (;;) {
    while (g_main_context_iteration(NULL, FALSE)) {
    }
    ssize_t n = read(pipe.read_end, buffer, sizeof buffer);
    if (n > 0) {
      g_byte_array_append(picture, buffer, (guint)n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      printf("error local read: %s\n", g_strerror(errno));
      wait_for_reply(&pending, NULL);
      return;
    }
  }
  gint64 elapsed = g_get_monotonic_time() - start;
  g_autoptr(GVariant) reply = wait_for_reply(&pending, &error);
  if (!reply) {
    answer_error(error);
    return;
  }
  gboolean done = FALSE;
  g_variant_get(reply, "(b)", &done);
  if (!g_file_set_contents(words[6], (const char *)picture->data, picture->len, &error)) {
    answer_error(error);
    return;
  }
  printf("ok %s %u %" G_GINT64_FORMAT "\n", done ? "true" : "false", picture->len, elapsed);
}

static void do_clip(Client *client, char **words) {
  g_autoptr(GError) error = NULL;
  if (g_strv_length(words) != 3) {
    printf("error usage clip TOKEN FILE\n");
    return;
  }
  g_autofree char *contents = NULL;
  gsize length = 0;
  if (!g_file_get_contents(words[2], &contents, &length, &error)) {
    answer_error(error);
    return;
  }
  g_auto(Pipe) pipe = {-1, -1};
  if (!open_pipe(&pipe, &error)) {
    answer_error(error);
    return;
  }
  g_autoptr(GUnixFDList) fds = g_unix_fd_list_new();
  if (g_unix_fd_list_append(fds, pipe.read_end, &error) < 0) {
    answer_error(error);
    return;
  }
  close(pipe.read_end);
  pipe.read_end = -1;
  PendingReply pending = {0};
  g_dbus_connection_call_with_unix_fd_list(
      client->bus, SHELL_NAME, COMPANION_PATH, COMPANION_INTERFACE, "SetClipboard",
      g_variant_new("(sh)", words[1], 0), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 30000, fds,
      NULL, reply_arrived, &pending);
  g_clear_object(&fds);
  gsize written = 0;
  while (written < length) {
    ssize_t n = write(pipe.write_end, contents + written, length - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break; /* the companion refused and closed its end: its reply says why */
    written += (gsize)n;
  }
  close(pipe.write_end);
  pipe.write_end = -1;
  g_autoptr(GVariant) reply = wait_for_reply(&pending, &error);
  if (!reply) {
    answer_error(error);
    return;
  }
  gboolean done = FALSE;
  g_variant_get(reply, "(b)", &done);
  printf("ok %s\n", done ? "true" : "false");
}

static void run_command(Client *client, const char *line) {
  g_auto(GStrv) words = g_strsplit(line, " ", -1);
  g_autoptr(GError) error = NULL;
  g_autoptr(GVariant) reply = NULL;
  const char *command = words[0] ? words[0] : "";
  guint n = g_strv_length(words);
  if (strcmp(command, "hello") == 0 && n == 1) {
    reply = call(client, "Hello", NULL, "(us)", NULL, &error);
    if (reply) {
      guint32 version;
      const char *shell;
      g_variant_get(reply, "(u&s)", &version, &shell);
      printf("ok %u %s\n", version, shell);
    }
  } else if (strcmp(command, "grab") == 0 && n == 2) {
    reply = call(client, "GrabAccelerator", g_variant_new("(s)", words[1]), "(u)", NULL, &error);
    if (reply) {
      guint32 id;
      g_variant_get(reply, "(u)", &id);
      printf("ok %u\n", id);
    }
  } else if (strcmp(command, "ungrab") == 0 && n == 2) {
    reply = call(client, "UngrabAccelerator", g_variant_new("(u)", (guint32)atoi(words[1])), "(b)",
                 NULL, &error);
    if (reply) {
      gboolean done;
      g_variant_get(reply, "(b)", &done);
      printf("ok %s\n", done ? "true" : "false");
    }
  } else if (strcmp(command, "read") == 0 && n == 2) {
    reply = call(client, "ReadScreen", g_variant_new("(s)", words[1]), "(s)", NULL, &error);
    if (reply) {
      const char *json;
      g_variant_get(reply, "(&s)", &json);
      printf("ok %s\n", json);
    }
  } else if (strcmp(command, "area") == 0) {
    do_area(client, words);
  } else if (strcmp(command, "clip") == 0) {
    do_clip(client, words);
  } else {
    printf("error usage unknown command: %s\n", line);
  }
  if (error) answer_error(error);
  fflush(stdout);
}

static void pressed(GDBusConnection *bus, const char *sender, const char *path, const char *interface,
                    const char *signal, GVariant *parameters, gpointer data) {
  (void)bus, (void)sender, (void)path, (void)interface, (void)signal, (void)data;
  guint32 id;
  const char *token;
  g_variant_get(parameters, "(u&s)", &id, &token);
  printf("pressed %u %s\n", id, token);
  fflush(stdout);
}

static gboolean stdin_readable(GIOChannel *channel, GIOCondition condition, gpointer data) {
  Client *client = data;
  (void)condition;
  g_autofree char *line = NULL;
  gsize terminator = 0;
  GIOStatus status = g_io_channel_read_line(channel, &line, NULL, &terminator, NULL);
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  if (status != G_IO_STATUS_NORMAL) {
    g_main_loop_quit(client->loop);
    return G_SOURCE_REMOVE;
  }
  line[terminator] = '\0';
  run_command(client, line);
  return G_SOURCE_CONTINUE;
}

int main(void) {
  g_autoptr(GError) error = NULL;
  Client client = {0};
  client.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!client.bus) {
    fprintf(stderr, "companion_client: %s\n", error->message);
    return 1;
  }
  g_dbus_connection_signal_subscribe(client.bus, NULL, COMPANION_INTERFACE, "Pressed",
                                     COMPANION_PATH, NULL, G_DBUS_SIGNAL_FLAGS_NONE, pressed, NULL,
                                     NULL);
  client.loop = g_main_loop_new(NULL, FALSE);
  GIOChannel *input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, G_IO_IN | G_IO_HUP | G_IO_ERR, stdin_readable, &client);
  printf("ready %s\n", g_dbus_connection_get_unique_name(client.bus));
  fflush(stdout);
  g_main_loop_run(client.loop);
  g_io_channel_unref(input);
  g_main_loop_unref(client.loop);
  g_object_unref(client.bus);
  return 0;
}
