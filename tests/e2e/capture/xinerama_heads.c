/* A stand-in for libXinerama.so.1 that reports the heads written in the file
 * VISTREL_XINERAMA_HEADS_FILE names ("X,Y,WIDTH,HEIGHT X,Y,WIDTH,HEIGHT ..."),
 * whatever the X server has. Xvfb shows one screen only; put on
 * LD_LIBRARY_PATH of the Wine programs, this makes Wine see several monitors
 * laid over that one screen, so captures across monitors can be compared
 * with a screenshot of the whole X screen. The file is read at every query:
 * rewriting it plugs in or removes a monitor.
 *
 * Built by the end-to-end test with the system's gcc:
 *   gcc -shared -fPIC -o libXinerama.so.1 xinerama_heads.c
 */
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <stdio.h>
#include <stdlib.h>

enum { kMaxHeads = 16 };

/* The heads from the file; 0 when it names none or is malformed. */
static int ReadHeads(XineramaScreenInfo* heads) {
  const char* path = getenv("VISTREL_XINERAMA_HEADS_FILE");
  char buffer[1024];
  const char* text = buffer;
  int count = 0, used = 0, x, y, width, height;
  size_t length;
  FILE* file = path ? fopen(path, "r") : NULL;
  if (!file) return 0;
  length = fread(buffer, 1, sizeof buffer - 1, file);
  fclose(file);
  buffer[length] = '\0';
  while (count < kMaxHeads && sscanf(text, " %d,%d,%d,%d%n", &x, &y, &width, &height, &used) == 4) {
    if (width <= 0 || height <= 0) return 0;
    heads[count].screen_number = count;
    heads[count].x_org = (short)x;
    heads[count].y_org = (short)y;
    heads[count].width = (short)width;
    heads[count].height = (short)height;
    ++count;
    text += used;
  }
  return count;
}

Bool XineramaQueryExtension(Display* display, int* event_base, int* error_base) {
  XineramaScreenInfo heads[kMaxHeads];
  (void)display;
  *event_base = 0;
  *error_base = 0;
  return ReadHeads(heads) > 0;
}

Status XineramaQueryVersion(Display* display, int* major, int* minor) {
  (void)display;
  *major = 1;
  *minor = 1;
  return 1;
}

Bool XineramaIsActive(Display* display) {
  XineramaScreenInfo heads[kMaxHeads];
  (void)display;
  return ReadHeads(heads) > 0;
}

/* The caller frees the list with XFree, which is free(). */
XineramaScreenInfo* XineramaQueryScreens(Display* display, int* number) {
  XineramaScreenInfo heads[kMaxHeads];
  XineramaScreenInfo* list;
  (void)display;
  *number = ReadHeads(heads);
  if (*number == 0) return NULL;
  list = malloc(sizeof(XineramaScreenInfo) * (size_t)*number);
  if (!list) {
    *number = 0;
    return NULL;
  }
  for (int i = 0; i < *number; ++i) list[i] = heads[i];
  return list;
}
