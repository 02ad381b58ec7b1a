#include "platform/wayland/paste_transfer.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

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
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Far more than a pipe holds (64 KiB), every byte telling its place.
PastedBytes Bytes(std::size_t size) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(size);
  for (std::size_t i = 0; i < size; ++i) (*bytes)[i] = std::uint8_t(i * 7 + i / 251);
  return bytes;
}

bool PipeSignalPending() {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, SIGPIPE) == 1;
}

// A reader that reads nothing yet: the write stops where the pipe is full
// and returns, and goes on as the reader takes the bytes, to the last one
// and the end of the pipe.
TEST(PasteTransfer, WritesWhatTheReaderTakesWithoutWaitingForItAndEndsThePipeAtTheLastByte) {
  Pipe pipe = MakePipe();
  const PastedBytes bytes = Bytes(1 << 20);
  PasteTransfer transfer(std::move(pipe.writeEnd), bytes);
  ASSERT_EQ(transfer.WriteSome(), PasteTransfer::Progress::Waiting);

  std::vector<std::uint8_t> read;
  PasteTransfer::Progress progress = PasteTransfer::Progress::Waiting;
  std::uint8_t block[65536];
  for (;;) {
    const ssize_t got = ::read(pipe.readEnd.Get(), block, sizeof block);
    ASSERT_GE(got, 0);
    if (got == 0) break;
    read.insert(read.end(), block, block + got);
    if (progress == PasteTransfer::Progress::Waiting) progress = transfer.WriteSome();
  }
  EXPECT_EQ(progress, PasteTransfer::Progress::Done);
  EXPECT_EQ(read, *bytes);
}

// A program that quits half-way through its paste fails that paste alone:
// no SIGPIPE ends this program, none is left pending, and one pending
// before (sent from outside) stays.
TEST(PasteTransfer, AReaderThatQuitsFailsThePasteWithoutAPipeSignal) {
  for (const bool pendingBefore : {false, true}) {
    sigset_t pipeSignal, before;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    if (pendingBefore) ::raise(SIGPIPE);

    Pipe pipe = MakePipe();
    PasteTransfer transfer(std::move(pipe.writeEnd), Bytes(1 << 20));
    ASSERT_EQ(transfer.WriteSome(), PasteTransfer::Progress::Waiting);
    pipe.readEnd.Reset();
    EXPECT_EQ(transfer.WriteSome(), PasteTransfer::Progress::Failed) << pendingBefore;
    EXPECT_EQ(PipeSignalPending(), pendingBefore);

    const timespec now{};
    if (pendingBefore) {
      EXPECT_EQ(sigtimedwait(&pipeSignal, nullptr, &now), SIGPIPE);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

}  // namespace
}  // namespace vistrel::wayland
