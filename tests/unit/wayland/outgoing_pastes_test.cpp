#include "platform/wayland/outgoing_pastes.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::wayland {
namespace {

using posix::UniqueFd;

struct Pipe {
  UniqueFd readEnd;
  UniqueFd writeEnd;
};

Pipe MakePipe() {
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

PastedBytes Bytes(std::size_t size) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(size);
  for (std::size_t i = 0; i < size; ++i) (*bytes)[i] = std::uint8_t(i * 13 + i / 509);
  return bytes;
}

// Reads the pipe to its end, Qt's loop writing meanwhile.
std::vector<std::uint8_t> ReadToEnd(const UniqueFd& readEnd) {
  std::vector<std::uint8_t> read;
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(readEnd.Get(), block, sizeof block);
    if (got == 0) return read;
    if (got > 0) {
      read.insert(read.end(), block, block + got);
    } else {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }
}

// Programs that ask and never read hold at most kMostWaiting pastes, the
// oldest given up (its reader sees the end early), and a paste that comes
// after them gets every byte through Qt's loop.
TEST(OutgoingPastes, StalledPastesAreBoundedAndHoldUpNoLaterOne) {
  const PastedBytes bytes = Bytes(1 << 20);
  OutgoingPastes pastes;
  std::vector<UniqueFd> stalled;
  for (std::size_t i = 0; i < OutgoingPastes::kMostWaiting + 4; ++i) {
    Pipe pipe = MakePipe();
    pastes.Start(std::move(pipe.writeEnd), bytes);
    stalled.push_back(std::move(pipe.readEnd));
  }
  EXPECT_EQ(pastes.Waiting(), OutgoingPastes::kMostWaiting);
  const std::vector<std::uint8_t> givenUp = ReadToEnd(stalled.front());
  EXPECT_LT(givenUp.size(), bytes->size());
  EXPECT_TRUE(std::equal(givenUp.begin(), givenUp.end(), bytes->begin()));

  Pipe pipe = MakePipe();
  pastes.Start(std::move(pipe.writeEnd), bytes);
  EXPECT_EQ(ReadToEnd(pipe.readEnd), *bytes);
  // It took the place of the oldest, and holds nothing once written.
  EXPECT_EQ(pastes.Waiting(), OutgoingPastes::kMostWaiting - 1);
}

}  // namespace
}  // namespace vistrel::wayland

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
