#pragma once

#include <windows.h>

namespace vistrel::testing {

// Points this program's import of function (from dll) at replacement while
// it lives: the program's own calls of the system go through that table, so
// a test can stand in for a system call the code under test makes.
class ImportPatch {
 public:
  ImportPatch(const char* dll, const char* function, void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  // False when the program does not import function from dll.
  bool Patched() const { return slot_ != nullptr; }
  // The system's function, for the stand-in to call on.
  template <typename Function>
  Function* Original() const {
    return reinterpret_cast<Function*>(original_);
  }

 private:
  void Store(ULONG_PTR value);

  ULONG_PTR* slot_ = nullptr;
  ULONG_PTR original_ = 0;
};

}  // namespace vistrel::testing
