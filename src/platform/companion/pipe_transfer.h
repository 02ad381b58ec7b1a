#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/posix/unique_fd.h"

namespace vistrel::companion {

using posix::UniqueFd;

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

// Both ends close-on-exec, so no program started later holds one open (and
// keeps the other side from seeing the end). Raises Error when the system
// has no descriptors left.
Pipe MakePipe();

// Reads a pipe to its end on a thread of its own, from the moment it is
// made: the compositor writes a picture while the call that asked for it still
// waits for its answer, and a picture larger than the pipe holds would
// otherwise leave both waiting on each other.
class PipeDrain {
 public:
  // buffer: where the bytes go, emptied first; its room is kept, so a
  // caller that hands the same buffer back each time (Finish gives it back)
  // touches no fresh pages for a picture of the size before.
  explicit PipeDrain(UniqueFd readEnd, std::vector<std::uint8_t> buffer = {});
  // Stops reading and lets the thread go.
  ~PipeDrain();
  PipeDrain(const PipeDrain&) = delete;
  PipeDrain& operator=(const PipeDrain&) = delete;

  // Waits for the end of the pipe (every write end closed) and gives what
  // was read; false when reading failed or the writer kept the pipe open
  // without writing for kStallSeconds.
  bool Finish(std::vector<std::uint8_t>& bytes);

  static constexpr int kStallSeconds = 10;

 private:
  void Read();

  UniqueFd readEnd_;
  UniqueFd stop_;  // an eventfd: written to end the read early
  std::vector<std::uint8_t> bytes_;
  bool complete_ = false;
  std::thread thread_;
};

// Writes bytes into a pipe on a thread of its own and closes it at the end,
// while the call that hands the other end to the compositor waits for its
// answer. A reader that goes away early ends the write (no SIGPIPE).
class PipeFeed {
 public:
  PipeFeed(UniqueFd writeEnd, std::vector<std::uint8_t> bytes);
  // Stops writing and lets the thread go.
  ~PipeFeed();
  PipeFeed(const PipeFeed&) = delete;
  PipeFeed& operator=(const PipeFeed&) = delete;

  // Waits until every byte is written or the reader went away; true for
  // the first.
  bool Finish();
  // Ends the writing where it stands (the compositor refused the call).
  void Stop();

 private:
  void Write();

  UniqueFd writeEnd_;
  UniqueFd stop_;
  std::vector<std::uint8_t> bytes_;
  bool complete_ = false;
  std::thread thread_;
};

}  // namespace vistrel::companion
