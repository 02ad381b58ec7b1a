#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "graphics/image_encoder.h"
#include "platform/clipboard.h"
#include "platform/wayland/display_connection.h"
#include "platform/wayland/encoded_picture.h"
#include "platform/wayland/outgoing_pastes.h"

struct wl_seat;
struct zwlr_data_control_manager_v1;
struct zwlr_data_control_device_v1;
struct zwlr_data_control_source_v1;
struct zwlr_data_control_offer_v1;

namespace vistrel::wayland {

// The clipboard on a Wayland desktop whose compositor offers data control
// (KWin, wlroots' compositors). Wayland lets a program set the clipboard
// through its own window only with an input event that window got, and the
// window in front at a press is another program's; data control lets any
// program set it. The picture is offered as image/png and image/bmp, the
// copies made when a program first asks for each (EncodedPicture), the
// picture kept meanwhile and let go when another program's copy or the next
// capture takes its place.
//
// The connection is the program's own, beside Qt's, and it is served on
// Qt's loop, on the program's thread: a paste is answered between two
// captures as Qt answers one on X11, with no lock between a thread and the
// capture's picture, and a paste's bytes go out as its reader takes them
// (OutgoingPastes), so a reader that never reads holds up nothing. Needs a
// QCoreApplication; encodes on that thread, so the PNG encoder may be the
// one the captures' files use.
class DataControlClipboard final : public platform::Clipboard {
 public:
  // Connects to the compositor at $WAYLAND_DISPLAY. Raises Error, with a
  // text for the error box, when nobody answers there, or the compositor
  // offers no data control or no seat.
  explicit DataControlClipboard(ImageEncoder& png);
  ~DataControlClipboard() override;
  DataControlClipboard(const DataControlClipboard&) = delete;
  DataControlClipboard& operator=(const DataControlClipboard&) = delete;

  // True once the compositor has the offer (data control is never refused):
  // any program pasting after the return gets this picture. Raises Error
  // when the connection is lost or the compositor ended the clipboard.
  bool PutPicture(std::shared_ptr<const Bitmap> picture) override;

 private:
  struct Globals;
  struct Offer;

  static void Send(void* self, zwlr_data_control_source_v1* source, const char* mimeType, std::int32_t fd);
  static void Cancelled(void* self, zwlr_data_control_source_v1* source);
  static void DataOffer(void* self, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void Selection(void* self, zwlr_data_control_device_v1* device, zwlr_data_control_offer_v1* offer);
  static void Finished(void* self, zwlr_data_control_device_v1* device);

  ImageEncoder& png_;
  BmpEncoder bmp_;
  // Declared in the order they are made, ended in the reverse.
  DisplayConnection connection_;
  std::unique_ptr<Globals> globals_;
  std::unique_ptr<Offer> offer_;
  OutgoingPastes pastes_;
  bool ended_ = false;
};

}  // namespace vistrel::wayland
