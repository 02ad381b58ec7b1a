// Window properties as any X client could set them: a type, a format and
// any number of items, read as the screen side reads them, and the frame and
// menu rules applied to what comes out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/x11/frame_bounds.h"
#include "platform/x11/menu_rule.h"
#include "platform/x11/window_properties.h"

using namespace vistrel;
using namespace vistrel::x11;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Takes bytes from the front of the input, zeros once it runs out.
struct Input {
  const std::uint8_t* data;
  std::size_t size;

  template <typename T>
  T Take() {
    T value{};
    const std::size_t n = std::min(sizeof value, size);
    std::memcpy(&value, data, n);
    data += n;
    size -= n;
    return value;
  }
};

constexpr unsigned long kAtom = 4;       // XA_ATOM
constexpr unsigned long kCardinal = 6;   // XA_CARDINAL
constexpr unsigned long kWindow = 33;    // XA_WINDOW

bool Within(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input{data, size};
  const std::uint8_t selector = input.Take<std::uint8_t>();
  static constexpr unsigned long kTypes[] = {0, kAtom, kCardinal, kWindow};
  static constexpr int kFormats[] = {0, 8, 16, 32};
  const unsigned long type = kTypes[selector & 3];
  const int format = kFormats[(selector >> 2) & 3];
  const Rect client{input.Take<std::int32_t>(), input.Take<std::int32_t>(), input.Take<std::int32_t>(),
                    input.Take<std::int32_t>()};
  const Rect frame{input.Take<std::int32_t>(), input.Take<std::int32_t>(), input.Take<std::int32_t>(),
                   input.Take<std::int32_t>()};
  const std::uint8_t windowState = input.Take<std::uint8_t>();
  // The rest is the property's data, in whole longs as Xlib hands them out.
  const std::vector<std::uint8_t> bytes(input.data, input.data + input.size);
  const PropertyReply reply{type, format, bytes.size() / sizeof(unsigned long), bytes.data()};

  for (const unsigned long expected : {kAtom, kCardinal, kWindow}) {
    const auto items = LongItems(reply, expected);
    Check(items.has_value() == (type == expected && format == 32));
    if (!items) continue;
    Check(items->size() == reply.count);

    const auto extents = FrameExtentsOf(*items);
    Check(extents.has_value() == (items->size() == 4));
    const Rect bounds = VisibleFrameBounds(client, frame, extents);
    // The frame as it stands, or a part of the client that is not empty.
    const bool isFrame = bounds.left == frame.left && bounds.top == frame.top &&
                         bounds.right == frame.right && bounds.bottom == frame.bottom;
    Check(isFrame || (!bounds.IsEmpty() && Within(bounds, client)));
    // Read as a window manager's frame: the frame as it stands, or a part of
    // the frame window that is not empty.
    const Rect managed = VisibleFrameBounds(client, frame, std::nullopt, extents);
    const bool managedIsFrame = managed.left == frame.left && managed.top == frame.top &&
                                managed.right == frame.right && managed.bottom == frame.bottom;
    Check(managedIsFrame || (!managed.IsEmpty() && Within(managed, frame)));

    const std::pair<unsigned long, WindowType> known[] = {
        {100, WindowType::kMenu}, {101, WindowType::kNormal}, {102, WindowType::kDialog}};
    WindowTraits traits;
    traits.types = WindowTypesOf(*items, known);
    Check(traits.types.size() == items->size());
    traits.mapped = windowState & 1;
    traits.overrideRedirect = windowState & 2;
    traits.saveUnder = windowState & 4;
    const bool menu = IsMenuWindow(traits);
    Check(!menu || traits.mapped);
    for (std::size_t i = 0; i < items->size(); ++i) {
      if ((*items)[i] == 100) Check(traits.types[i] == WindowType::kMenu && menu == traits.mapped);
    }

    if (const auto first = FirstItemOf(*items)) Check(*first == items->front());
  }
  return 0;
}
