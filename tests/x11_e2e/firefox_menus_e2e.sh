#!/usr/bin/env bash
# The real vistrel's hotkey while Firefox ESR has a popup open. Firefox rolls
# up its popups whenever its window loses the keyboard focus, and a key grab
# that takes a press moves the focus to the grab's window for that press:
# Ctrl+F1 must leave them open all the same.
# - its <select> list, opened from the keyboard: Ctrl+F1 writes a capture
#   that equals a screenshot inside Firefox's frame and the list, and a click
#   on the list's last option then still chooses it;
# - its page's context menu: two captures in a row, each equal to a
#   screenshot of the frame and the menu, and the menu's Select All (its
#   access key) then still selects the page's text;
# - while Ctrl is down vistrel holds Ctrl+F1 on the focused window instead
#   of the root (so another client's try of it on the root is granted), and
#   once Ctrl is up it holds it on the root again.
# What the page does is read from its title. Firefox runs on a throw-away
# profile in a network namespace of its own, with no network at all.
# Skipped (exit code 77) when firefox-esr is not installed.
set -euo pipefail
if ! command -v firefox-esr >/dev/null; then
  echo "SKIP: firefox-esr is not installed"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
pictures="$VISTREL_ROOT/tests/e2e/capture"

x11_setup 1024x768x24
folder="$X11_WORK/captures"
mkdir -p "$folder"
x11_start_vistrel --dir "$folder"

profile="$X11_WORK/firefox-profile"
mkdir -p "$profile"
# No first-run pages, updates, reports or lookups: nothing to do but the page.
cat >"$profile/user.js" <<'EOF'
user_pref("app.normandy.enabled", false);
user_pref("app.update.auto", false);
user_pref("app.update.enabled", false);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.page", 0);
user_pref("browser.tabs.warnOnClose", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("extensions.update.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("network.dns.disablePrefetch", true);
user_pref("network.predictor.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
EOF
page="$X11_WORK/page.html"
cat >"$page" <<'EOF'
<!doctype html>
<meta charset="utf-8">
<title>vistrel-firefox</title>
<body style="margin: 40px; font: 20px sans-serif">
<p>Text on the page for the context menu's Select All.</p>
<select id="list" autofocus style="font-size: 20px">
<option>one</option><option>two</option><option>three</option>
</select>
<script>
const list = document.getElementById("list");
list.addEventListener("change", () => { document.title = "vistrel-firefox chose " + list.value; });
document.addEventListener("selectionchange", () => {
  if (String(getSelection()).includes("Select All")) document.title = "vistrel-firefox selected all";
});
</script>
EOF
# Its content sandbox needs namespaces that a container may refuse: off, as
# Firefox opens nothing but the test's own page.
x11_spawn unshare --net env MOZ_DISABLE_CONTENT_SANDBOX=1 MOZ_CRASHREPORTER_DISABLE=1 NO_AT_BRIDGE=1 \
  firefox-esr --no-remote --profile "$profile" --width 800 --height 600 "file://$page"

# The page's title is the start of the window's.
titled() { xdotool search --onlyvisible --name "^$1 " >/dev/null; }
x11_wait_for "Firefox shows the page" titled vistrel-firefox
window=$(printf '0x%x' "$(xdotool search --onlyvisible --name '^vistrel-firefox ' | head -1)")
# In the top-left corner, clear of the pointer's resting place.
xdotool windowmove "$window" 0 0
x11_wait_for "Firefox's frame is in the top-left corner" sh -c "$XWIN frame $window | grep -q '^0,0,'"
x11_activate "$window"

# The windows mapped since the popup was opened: the popup.
new_windows() { comm -13 <(echo "$before" | sort) <($XWIN toplevels | sort); }
popup_open() { [ -n "$(new_windows)" ]; }

# While Ctrl is down, vistrel holds Ctrl+F1 on the focused window, so the
# root's is free to another client's try. Waited for a while only: where it
# never comes (Ctrl+F1 kept on the root), the popup's checks below tell.
off_the_root() {
  local i
  for i in $(seq 1 40); do
    $GRAB held ctrl+F1 >/dev/null || return 0
    sleep 0.25
  done
  echo "-- Ctrl+F1 stayed grabbed on the root while Ctrl was down" >&2
}
export X11_WHILE_HELD=off_the_root

# capture_popup NAME: Ctrl+F1 writes a picture of the frame and the popup
# equal to a screenshot, and the popup is still open after it.
capture_popup() {
  local name=$1 file rects=("$($XWIN frame "$window")") m
  for m in $(new_windows); do rects+=("$($XWIN rect "$m")"); done
  echo "frame and $name: ${rects[*]}"
  file=$(x11_capture_with ctrl+F1 "$folder" "$X11_WORK/$name.png")
  $PY "$pictures/compare_capture.py" "$file" "$X11_WORK/$name.png" 24 "${rects[@]}" \
    || fail "the capture with the $name open differs"
  x11_wait_for "vistrel holds Ctrl+F1 on the root again" $GRAB held ctrl+F1
  popup_open || fail "Firefox's $name closed at Ctrl+F1"
}

echo "-- the <select> list"
before=$($XWIN toplevels)
xdotool key alt+Down
x11_wait_for "the list has opened" popup_open
xdotool mousemove 1023 767
list=$(new_windows)
capture_popup list
IFS=, read -r l t r b <<<"$($XWIN rect "$list")"
# Three options a row each: the last one's middle.
xdotool mousemove $(((l + r) / 2)) $((t + (b - t) * 5 / 6)) click 1
x11_wait_for "a click on the list's last option chooses it" titled "vistrel-firefox chose three"
x11_wait_for "the list has closed" not popup_open

echo "-- the page's context menu, twice"
IFS=, read -r l t r b <<<"$($XWIN client-rect "$window")"
before=$($XWIN toplevels)
xdotool mousemove $(((l + r) / 2)) $(((t + b) / 2)) click 3
x11_wait_for "the context menu has opened" popup_open
xdotool mousemove 1023 767
capture_popup "context menu"
capture_popup "context menu"
xdotool key a
x11_wait_for "the menu's Select All selects the page's text" titled "vistrel-firefox selected all"
x11_wait_for "the context menu has closed" not popup_open

kill -0 "$VISTREL_PID" 2>/dev/null || fail "vistrel has ended"
echo "PASS: Firefox's popups stay open at Ctrl+F1 and are captured"
