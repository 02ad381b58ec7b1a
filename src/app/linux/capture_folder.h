#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

#include "platform/posix/file_system.h"

namespace vistrel::linux_app {

// The capture folder as the captures' names begin with it (a FileName's
// folder): path with one final "/" ("/home/u/Pictures/" for
// "/home/u/Pictures" or "/home/u/Pictures//").
std::string CaptureFolderName(std::string path);

// A capture folder the program must not write into; what() says why.
class UnsafeFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The capture folder, made (with its parents) when missing and opened:
// the files go into the folder opened here even when its path later leads
// elsewhere. A folder that another user could fill or empty is refused with
// UnsafeFolderError, since that user could read or replace every capture:
// one owned by another user than user or root, one that group or others may
// write to without the sticky bit (a user's private group aside), or one
// inside a folder, anywhere above it, that is such a folder or belongs to
// such a user (who could swap it for another). A folder that cannot be
// made or opened comes back not open, and each capture then reports its
// file cannot be created.
posix::OpenFolder OpenCaptureFolder(const std::string& path, uid_t user);

// Whether group is user's own: the user's primary group, named after the
// user, with no other member listed.
bool IsPrivateGroup(gid_t group, uid_t user);

// Makes folder and its parents; false when it is not there afterwards.
bool MakeFolder(const std::string& folder);

}  // namespace vistrel::linux_app
