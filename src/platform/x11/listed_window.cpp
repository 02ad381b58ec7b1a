#include "platform/x11/listed_window.h"

#include "platform/x11/frame_bounds.h"
#include "platform/x11/menu_rule.h"

namespace vistrel::x11 {

platform::ListedWindow ListedWindowOf(::Window window, const ListedWindowReading& read) {
  platform::ListedWindow listed;
  listed.handle = window;
  if (!read.traits) return listed;  // gone
  if (IsMenuWindow(*read.traits)) listed.className = platform::kMenuWindowClass;
  platform::WindowFacts facts;
  facts.shown = read.traits->mapped;
  facts.captioned = !read.traits->overrideRedirect;
  // Nothing more is needed of a window the popup rule leaves out anyway.
  if (facts.shown && !facts.captioned) {
    facts.process = read.kin.process;
    facts.owner = read.kin.transientFor;
  }
  listed.facts = facts;
  if (read.rect) {
    listed.bounds = *read.rect;
    // A child of the root is its own frame: what it says of its shadow or of
    // a frame drawn around it is all there is to tell.
    listed.visibleFrame = VisibleFrameBounds(*read.rect, *read.rect, read.gtkExtents, read.managerExtents);
  }
  return listed;
}

}  // namespace vistrel::x11
