#include "platform/x11/window_properties.h"

#include <cstdint>
#include <cstring>

namespace vistrel::x11 {

std::optional<std::vector<unsigned long>> LongItems(const PropertyReply& reply, unsigned long expectedType) {
  if (reply.type != expectedType || reply.format != 32) return std::nullopt;
  std::vector<unsigned long> items(reply.count);
  // Copied bytewise: Xlib's buffer carries no promise of a long's alignment.
  if (reply.count > 0) {
    if (reply.data == nullptr) return std::nullopt;
    std::memcpy(items.data(), reply.data, reply.count * sizeof(unsigned long));
  }
  return items;
}

std::vector<WindowType> WindowTypesOf(std::span<const unsigned long> atoms,
                                      std::span<const std::pair<unsigned long, WindowType>> known) {
  std::vector<WindowType> types;
  types.reserve(atoms.size());
  for (const unsigned long atom : atoms) {
    WindowType type = WindowType::kOther;
    for (const auto& [knownAtom, knownType] : known) {
      if (knownAtom == atom) {
        type = knownType;
        break;
      }
    }
    types.push_back(type);
  }
  return types;
}

std::optional<FrameExtents> FrameExtentsOf(std::span<const unsigned long> items) {
  if (items.size() != 4) return std::nullopt;
  // Only the low 32 bits of each long come from the server.
  const auto item = [&](std::size_t i) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(items[i] & 0xFFFFFFFFu));
  };
  return FrameExtents{item(0), item(1), item(2), item(3)};
}

std::optional<unsigned long> FirstItemOf(std::span<const unsigned long> items) {
  if (items.empty()) return std::nullopt;
  return items.front();
}

}  // namespace vistrel::x11
