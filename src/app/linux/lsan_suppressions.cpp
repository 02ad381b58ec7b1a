// Built into the program only under the sanitizers. Qt opens a D-Bus
// connection that libdbus keeps until the process ends, and on Wayland Qt's
// platform leaves its display's objects to the process's end, with what they
// hold: the text selected in a label, offered as the primary selection.
// LeakSanitizer reports those at exit; the program's own allocations stay
// checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libwayland-client.so\n"
         "leak:libQt6WaylandClient.so\n"
         "leak:QWidgetTextControl::createMimeDataFromSelection\n";
}

// The suppressed leak is expected on every run: no report of it at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
