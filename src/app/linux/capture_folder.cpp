#include "app/linux/capture_folder.h"

#include <filesystem>
#include <system_error>

namespace vistrel::linux_app {

CaptureFolderProcess::CaptureFolderProcess(platform::ProcessInfo& process, std::string folder)
    : process_(process), folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::string CaptureFolderProcess::ExecutablePath() {
  const std::string executable = process_.ExecutablePath();
  const auto slash = executable.find_last_of('/');
  const std::string name = slash == std::string::npos ? executable : executable.substr(slash + 1);
  return (folder_ == "/" ? "" : folder_) + "/" + name;
}

posix::OpenFolder OpenCaptureFolder(const std::string& path, uid_t user) {
  MakeFolder(path);
  posix::OpenFolder folder(path);
  // Root owns the system's shared folders (/tmp itself) and can do anything
  // anyway; anyone else who owns the folder can empty or fill it at will.
  if (folder.IsOpen() && folder.Owner() != user && folder.Owner() != 0) {
    throw UnsafeFolderError("the capture folder " + path + " belongs to another user (uid " +
                            std::to_string(folder.Owner()) +
                            "), who could read or replace the captures; choose a folder of your own with --dir");
  }
  return folder;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace vistrel::linux_app
