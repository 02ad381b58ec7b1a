#include "support/errors.h"

#include "support/messages.h"

namespace vistrel {

std::string FormatMessage(const std::string& pattern, const std::string& argument) {
  std::string text = pattern;
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

IntegerOverflowError::IntegerOverflowError() : Error(messages::kIntegerOverflow) {}

RangeCheckError::RangeCheckError() : Error(messages::kRangeCheckError) {}

FileCreateError::FileCreateError(const std::string& fileName)
    : Error(FormatMessage(messages::kCannotCreateFile, fileName)) {}

StreamWriteError::StreamWriteError() : Error(messages::kStreamWriteError) {}

OutOfResourcesError::OutOfResourcesError(const std::string& systemMessage)
    : Error(systemMessage.empty() ? std::string(messages::kOutOfResources) : systemMessage) {}

}  // namespace vistrel
