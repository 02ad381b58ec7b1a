#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vistrel::posix {

// A file that could not be read or written as asked. what() is
// "<path>: <reason>": the path of the call that failed, and the system's
// words for its error ("Read-only file system") or what stood in the way
// ("a named pipe, not a regular file").
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& path, const std::string& reason);
  // The reason is the system's text for the error number.
  static FileError OfErrno(const std::string& path, int error);
};

// Whether the last part of a path may be a symbolic link.
enum class Links { kFollow, kRefuse };

// The text of the regular file at path, of at most limit bytes, read without
// ever waiting: a named pipe is opened without waiting for a writer
// (O_NONBLOCK) and then refused, as is anything but a regular file, once
// fstat tells what was opened; a longer file is refused by its size, unread.
// With Links::kRefuse a symbolic link at path is refused, not followed
// (O_NOFOLLOW). nullopt when nothing stands at path (nor at a folder on the
// way to it); FileError for anything else that keeps it unread.
std::optional<std::string> ReadSmallRegularFile(const std::string& path, std::size_t limit,
                                                Links links);

// Puts text at path as a new file: written under a hidden name in the same
// folder (created exclusively), flushed to disk, closed and then renamed to
// path, so that path always holds either the old file or the whole new one.
// The rename replaces whatever file stands at path, a symbolic link or a
// named pipe included, without writing into it or through it. Folders
// missing on the way are made first, private (0700), as the XDG rules ask.
// FileError when any step fails; no hidden file is then left behind.
void ReplaceSmallFile(const std::string& path, std::string_view text);

}  // namespace vistrel::posix
