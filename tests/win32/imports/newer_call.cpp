// A program that imports a call Windows 7 SP1 lacks, for the import check to
// refuse: it shows the check can fail.
#include <windows.h>

int main() { return static_cast<int>(::GetDpiForWindow(::GetDesktopWindow())); }
