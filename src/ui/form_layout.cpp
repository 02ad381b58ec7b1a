#include "ui/form_layout.h"

#include <algorithm>

namespace vistrel {

std::int32_t ScaleToDpi(std::int32_t value, std::int32_t dpi, std::int32_t designDpi) {
  const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  const std::int64_t half = designDpi / 2;
  const std::int64_t scaled = product >= 0 ? (product + half) / designDpi : -((-product + half) / designDpi);
  return static_cast<std::int32_t>(scaled);
}

Rect ScaledBounds(const TObjectDescription& object, std::int32_t dpi, std::int32_t designDpi) {
  // Edges are scaled, not sizes, so neighbours that touch at design time
  // still touch at every resolution.
  const std::int32_t left = ScaleToDpi(object.left, dpi, designDpi);
  const std::int32_t top = ScaleToDpi(object.top, dpi, designDpi);
  return Rect{left, top, ScaleToDpi(object.left + object.width, dpi, designDpi),
              ScaleToDpi(object.top + object.height, dpi, designDpi)};
}

Size DesignedClientSize(TFormDescription form) {
  const std::string_view formName = form.front().name;
  Size size;
  for (const auto& object : form) {
    if (object.parent != formName) continue;
    size.width = std::max(size.width, object.left + object.width);
    size.height = std::max(size.height, object.top + object.height);
  }
  return size;
}

std::vector<Rect> AlignControls(std::span<const AlignedControl> controls, Size client) {
  std::vector<Rect> result;
  result.reserve(controls.size());
  for (const auto& control : controls) result.push_back(control.bounds);

  std::vector<std::size_t> topOrder;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].align == TAlign::alTop) topOrder.push_back(i);
  }
  std::stable_sort(topOrder.begin(), topOrder.end(), [&](std::size_t a, std::size_t b) {
    return controls[a].bounds.top < controls[b].bounds.top;
  });

  std::int32_t top = 0;
  for (const std::size_t i : topOrder) {
    const std::int32_t height = controls[i].bounds.bottom - controls[i].bounds.top;
    result[i] = Rect{0, top, client.width, top + height};
    top += height;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].align != TAlign::alClient) continue;
    // A client area lower than the top strip leaves it 0 high, not negative.
    result[i] = Rect{0, std::min(top, client.height), client.width, client.height};
  }
  return result;
}

}  // namespace vistrel
