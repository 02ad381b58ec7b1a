#include "app/linux/capture_folder.h"

#include <filesystem>
#include <system_error>

namespace vistrel::linux_app {

CaptureFolderProcess::CaptureFolderProcess(platform::ProcessInfo& process, std::string folder)
    : process_(process), folder_(std::move(folder)) {
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::string CaptureFolderProcess::ExecutablePath() {
  MakeFolder(folder_);
  const std::string executable = process_.ExecutablePath();
  const auto slash = executable.find_last_of('/');
  const std::string name = slash == std::string::npos ? executable : executable.substr(slash + 1);
  return (folder_ == "/" ? "" : folder_) + "/" + name;
}

bool MakeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace vistrel::linux_app
