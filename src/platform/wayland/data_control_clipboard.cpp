#include "platform/wayland/data_control_clipboard.h"

#include <wayland-client.h>

#include <array>
#include <cstring>

#include "platform/wayland/wayland_texts.h"
#include "support/errors.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace vistrel::wayland {
namespace {

using Registry = WaylandObject<wl_registry, wl_registry_destroy>;
using Seat = WaylandObject<wl_seat, wl_seat_destroy>;
using Manager = WaylandObject<zwlr_data_control_manager_v1, zwlr_data_control_manager_v1_destroy>;
using Device = WaylandObject<zwlr_data_control_device_v1, zwlr_data_control_device_v1_destroy>;
using Source = WaylandObject<zwlr_data_control_source_v1, zwlr_data_control_source_v1_destroy>;
using IncomingOffer = WaylandObject<zwlr_data_control_offer_v1, zwlr_data_control_offer_v1_destroy>;

constexpr const char* kPng = "image/png";
constexpr const char* kBmp = "image/bmp";

// The first seat and the manager, as the registry names them.
struct Announced {
  std::uint32_t manager = 0;
  std::uint32_t seat = 0;
};

void Global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
  auto& announced = *static_cast<Announced*>(data);
  if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0 && announced.manager == 0)
    announced.manager = name;
  else if (std::strcmp(interface, wl_seat_interface.name) == 0 && announced.seat == 0)
    announced.seat = name;
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{Global, GlobalRemoved};

}  // namespace

// Version 1 of each: the clipboard alone. Version 2 of the device adds the
// primary selection, which the program does not set.
struct DataControlClipboard::Globals {
  Seat seat;
  Manager manager;
  Device device;
  // What the compositor announces as the selection, ours included; not
  // read, only ended at the next.
  IncomingOffer incoming;
};

struct DataControlClipboard::Offer {
  Source source;
  EncodedPicture picture;
};

DataControlClipboard::DataControlClipboard(ImageEncoder& png) : png_(png), globals_(std::make_unique<Globals>()) {
  // The registry is asked once and ended with its listener, which points
  // here: globals announced later (a monitor plugged in) concern nothing
  // the clipboard binds.
  Announced announced;
  const Registry registry(wl_display_get_registry(connection_.Get()));
  wl_registry_add_listener(registry.get(), &kRegistryListener, &announced);
  connection_.Roundtrip();
  if (announced.manager == 0) throw Error(kNoDataControl);
  if (announced.seat == 0) throw Error(kNoSeat);
  globals_->manager.reset(static_cast<zwlr_data_control_manager_v1*>(
      wl_registry_bind(registry.get(), announced.manager, &zwlr_data_control_manager_v1_interface, 1)));
  globals_->seat.reset(static_cast<wl_seat*>(wl_registry_bind(registry.get(), announced.seat, &wl_seat_interface, 1)));
  globals_->device.reset(zwlr_data_control_manager_v1_get_data_device(globals_->manager.get(), globals_->seat.get()));
  static constexpr zwlr_data_control_device_v1_listener kDeviceListener{&DataOffer, &Selection, &Finished,
                                                                        nullptr};
  zwlr_data_control_device_v1_add_listener(globals_->device.get(), &kDeviceListener, this);
  // The device announces the selection there is at once: its offer is
  // ended here, not left for the loop.
  connection_.Roundtrip();
}

DataControlClipboard::~DataControlClipboard() = default;

bool DataControlClipboard::PutPicture(std::shared_ptr<const Bitmap> picture) {
  if (!picture || !picture->HasPicture()) return false;
  connection_.ThrowIfLost();
  if (ended_) throw Error(kClipboardEnded);
  static constexpr zwlr_data_control_source_v1_listener kSourceListener{&Send, &Cancelled};
  const std::array<OfferedType, 2> types{{{kPng, &png_}, {kBmp, &bmp_}}};
  Source source(zwlr_data_control_manager_v1_create_data_source(globals_->manager.get()));
  zwlr_data_control_source_v1_add_listener(source.get(), &kSourceListener, this);
  for (const OfferedType& type : types) zwlr_data_control_source_v1_offer(source.get(), type.mimeType.data());
  zwlr_data_control_device_v1_set_selection(globals_->device.get(), source.get());
  // The earlier offer ends with its source: pastes of it still being
  // written keep only their bytes.
  offer_ = std::make_unique<Offer>(Offer{std::move(source), EncodedPicture(std::move(picture), types)});
  connection_.Roundtrip();
  return true;
}

// Listeners: called by libwayland from the loop or a round trip, so nothing
// may be thrown through them. A paste that cannot be answered (its copy
// could not be made) gets the end of its pipe at once.
void DataControlClipboard::Send(void* self, zwlr_data_control_source_v1* source, const char* mimeType,
                                std::int32_t fd) {
  posix::UniqueFd target(fd);
  auto& clipboard = *static_cast<DataControlClipboard*>(self);
  if (!clipboard.offer_ || clipboard.offer_->source.get() != source) return;
  try {
    PastedBytes bytes = clipboard.offer_->picture.BytesOf(mimeType);
    if (bytes) clipboard.pastes_.Start(std::move(target), std::move(bytes));
  } catch (...) {
  }
}

// Another program's copy took the clipboard: the picture is let go.
void DataControlClipboard::Cancelled(void* self, zwlr_data_control_source_v1* source) {
  auto& clipboard = *static_cast<DataControlClipboard*>(self);
  if (clipboard.offer_ && clipboard.offer_->source.get() == source) clipboard.offer_.reset();
}

void DataControlClipboard::DataOffer(void* self, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1* offer) {
  static_cast<DataControlClipboard*>(self)->globals_->incoming.reset(offer);
}

void DataControlClipboard::Selection(void* self, zwlr_data_control_device_v1*, zwlr_data_control_offer_v1*) {
  static_cast<DataControlClipboard*>(self)->globals_->incoming.reset();
}

// The seat has gone: the device can set nothing any more, and is ended as
// the protocol asks.
void DataControlClipboard::Finished(void* self, zwlr_data_control_device_v1*) {
  auto& clipboard = *static_cast<DataControlClipboard*>(self);
  clipboard.ended_ = true;
  clipboard.offer_.reset();
  clipboard.globals_->incoming.reset();
  clipboard.globals_->device.reset();
}

}  // namespace vistrel::wayland
