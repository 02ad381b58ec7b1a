#pragma once

#include <string>

namespace vistrel::win32 {

// A path that the file calls take at any length. Windows before 10 1607, and
// later ones unless the user's policy allows long paths, refuse a path of
// MAX_PATH (260) characters or more, unless it is written in the extended form
// "\\?\C:\..." or "\\?\UNC\server\share\...". A long path becomes a full path
// in that form; a short one, or one already in that form, stays as it is.
std::wstring ExtendedLengthPath(const std::wstring& path);

}  // namespace vistrel::win32
