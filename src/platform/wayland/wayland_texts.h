#pragma once

// What the program says when the compositor's clipboard cannot be had.
namespace vistrel::wayland {

// %s: the display's name ($WAYLAND_DISPLAY, or the library's default).
inline constexpr const char* kNoCompositor = "Vistrel cannot connect to the Wayland compositor at %s";
inline constexpr const char* kNoDataControl =
    "The Wayland compositor offers no clipboard to programs in the background "
    "(zwlr_data_control_manager_v1): Vistrel cannot put its captures on the clipboard";
inline constexpr const char* kNoSeat = "The Wayland compositor offers no seat, whose clipboard Vistrel uses";
inline constexpr const char* kLostCompositor =
    "Vistrel lost its connection to the Wayland compositor: the capture is not on the clipboard";
inline constexpr const char* kClipboardEnded =
    "The Wayland compositor ended Vistrel's use of the clipboard: the capture is not on the clipboard";

}  // namespace vistrel::wayland
