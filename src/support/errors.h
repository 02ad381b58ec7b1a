#pragma once

#include <stdexcept>
#include <string>

namespace vistrel {

// Every failure the program reports to the user is an Error; its what() is the
// UTF-8 text the error box shows (before the box adds its final ".").
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

class IntegerOverflowError : public Error {
 public:
  IntegerOverflowError();
};

class RangeCheckError : public Error {
 public:
  RangeCheckError();
};

// The capture file could not be created; the text names the file.
class FileCreateError : public Error {
 public:
  explicit FileCreateError(const std::string& fileName);
};

// A write stored fewer bytes than asked.
class StreamWriteError : public Error {
 public:
  StreamWriteError();
};

// The system could not supply memory or a bitmap. The text is the system's
// message for the failure, or the generic resource text when it gives none.
class OutOfResourcesError : public Error {
 public:
  explicit OutOfResourcesError(const std::string& systemMessage = {});
};

// Replaces the first "%s" of a message pattern; the patterns here hold one.
std::string FormatMessage(const std::string& pattern, const std::string& argument);

}  // namespace vistrel
