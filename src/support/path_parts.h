#pragma once

#include <string>
#include <string_view>

namespace vistrel {

// The folder a '/'-separated path names its last part in: "." for a bare
// name, "/" for a part right under the root.
inline std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// A path's last part: the whole of a bare name.
inline std::string_view LeafOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace vistrel
