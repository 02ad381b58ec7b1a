/*
 * Plays scripted sequences of key reports into a PressFilter and checks which of them fire. Each
 * step is a press or release, raw or core, with a keycode and a time. Firings sends the steps in
 * order through one filter and returns the indices of the presses for which Press gave true, and
 * the test compares these with the indices expected for each case in a table.
 */
#include "platform/x11/press_filter.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::x11 {
namespace {

enum class Kind { kRawPress, kCorePress, kRawRelease, kCoreRelease };

// The tables below fill this in braces by position, so matches has to stay last to be left out
// where it is true.
struct Step {
  Kind kind;
  unsigned keycode;
  std::uint32_t time;
  bool matches = true;  // presses only: whether a registration fits
};

constexpr unsigned kF1 = 67;
constexpr unsigned kF2 = 68;

// Which steps fired, in order.
std::vector<std::size_t> Firings(const std::vector<Step>& steps) {
  // A new filter for each call, so nothing it remembers from one case can affect the next.
  PressFilter filter;
  std::vector<std::size_t> fired;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    switch (s.kind) {
      case Kind::kRawPress:
        if (filter.Press(KeySource::kRaw, s.keycode, s.time, s.matches)) fired.push_back(i);
        break;
      case Kind::kCorePress:
        if (filter.Press(KeySource::kCore, s.keycode, s.time, s.matches)) fired.push_back(i);
        break;
      // A release never adds an index but still takes one: in the raw-only case the second press
      // is step 2, hence {0, 2}.
      case Kind::kRawRelease: filter.Release(KeySource::kRaw, s.keycode, s.time); break;
      case Kind::kCoreRelease: filter.Release(KeySource::kCore, s.keycode, s.time); break;
    }
  }
  return fired;
}

TEST(PressFilter, FiresOncePerPressWhateverMixOfReportsItArrivesAs) {
  using K = Kind;
  struct Case { const char* name; std::vector<Step> steps; std::vector<std::size_t> fired; };
  // Times decide some of these. In the first held case the core presses at 600 and 640 share the
  // time of the release before them and must not fire; in the two-press case the press at 300
  // follows a release at 150 and must.
  const Case cases[] = {
      {"raw then core event of one press (our grab took it)",
       {{K::kRawPress, kF1, 100}, {K::kCorePress, kF1, 100}, {K::kCoreRelease, kF1, 110},
        {K::kRawRelease, kF1, 110}},
       {0}},
      {"core event first, raw after",
       {{K::kCorePress, kF1, 100}, {K::kRawPress, kF1, 100}, {K::kCoreRelease, kF1, 110}},
       {0}},
      {"raw only, twice (a menu holds the keyboard)",
       {{K::kRawPress, kF1, 100}, {K::kRawRelease, kF1, 150}, {K::kRawPress, kF1, 300},
        {K::kRawRelease, kF1, 350}},
       {0, 2}},
      {"held under our grab: repeats as release-press pairs sharing a time",
       {{K::kRawPress, kF1, 100}, {K::kCorePress, kF1, 100}, {K::kCoreRelease, kF1, 600},
        {K::kCorePress, kF1, 600}, {K::kCoreRelease, kF1, 640}, {K::kCorePress, kF1, 640},
        {K::kRawRelease, kF1, 700}, {K::kCoreRelease, kF1, 700}},
       {0}},
      {"held under our grab without raw events: detectable repeats",
       {{K::kCorePress, kF1, 100}, {K::kCorePress, kF1, 600}, {K::kCorePress, kF1, 640},
        {K::kCoreRelease, kF1, 700}, {K::kCorePress, kF1, 900}},
       {0, 4}},
      {"two presses through our grab",
       {{K::kRawPress, kF1, 100}, {K::kCorePress, kF1, 100}, {K::kCoreRelease, kF1, 150},
        {K::kRawPress, kF1, 300}, {K::kCorePress, kF1, 300}, {K::kCoreRelease, kF1, 350}},
       {0, 3}},
      {"release reported twice, then a new press",
       {{K::kRawPress, kF1, 100}, {K::kRawRelease, kF1, 150}, {K::kRawRelease, kF1, 150},
        {K::kRawPress, kF1, 300}},
       {0, 3}},
      {"a raw report that fits nothing does not hide the core report that fits",
       {{K::kRawPress, kF1, 100, false}, {K::kCorePress, kF1, 100}}, {1}},
      {"a press that fits nothing fires nothing",
       {{K::kRawPress, kF1, 100, false}, {K::kCorePress, kF1, 100, false}}, {}},
      {"two keys at the same moment are two presses",
       {{K::kRawPress, kF1, 100}, {K::kRawPress, kF2, 100}}, {0, 1}},
  };
  // EXPECT lets the remaining cases run after a failure, and the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(Firings(c.steps), c.fired) << c.name;
}

}  // namespace
}  // namespace vistrel::x11
