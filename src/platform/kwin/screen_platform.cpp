/*
 * Serves a capture from what KWin provides: ReadScreen uses up the reading kept from the press,
 * and GrabArea has KWin write the area's picture into a pipe, then checks and if needed scales it.
 * The image returned only points at rows in pixels_ or scaled_, so it must be used before the next
 * GrabArea and while the platform lives.
 */
#include "platform/kwin/screen_platform.h"

#include <QDBusArgument>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>

#include "graphics/pixel_runs.h"
#include "platform/companion/pipe_transfer.h"
#include "platform/kwin/kwin_calls.h"
#include "platform/kwin/kwin_texts.h"
#include "platform/kwin/reading_json.h"
#include "platform/kwin/unlisted_above.h"

namespace vistrel::kwin {
namespace {

constexpr const char* kScreenShotPath = "/org/kde/KWin/ScreenShot2";
constexpr const char* kScreenShotInterface = "org.kde.KWin.ScreenShot2";
constexpr const char* kNotAuthorizedError = "org.kde.KWin.ScreenShot2.Error.NoAuthorized";
// QImage::Format_ARGB32_Premultiplied, as KWin numbers its formats.
constexpr std::uint32_t kArgb32Premultiplied = 6;

// ARGB32 lies in memory as B, G, R, A on little-endian machines: the
// capture's 32-bit layout, the alpha byte made 255 on the way.
class Argb32Rows final : public RowConverter {
 public:
  void ConvertRun(const std::uint8_t* sourceRow, std::int32_t sourceX, std::uint8_t* targetRow, std::int32_t x,
                  std::int32_t count) const override {
    pixel_runs::CopyRun(targetRow, x, sourceRow, sourceX, count, 32, true);
  }
};

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "ARGB32's bytes are read as B, G, R, A");

const Argb32Rows kConverter;

// A map inside a D-Bus reply can arrive still marshalled, as a QDBusArgument to be streamed out,
// or as a plain map; both are taken.
QVariantMap MapOf(const QVariant& value) {
  QVariantMap map;
  if (value.canConvert<QDBusArgument>()) qvariant_cast<QDBusArgument>(value) >> map;
  else map = value.toMap();
  return map;
}

}  // namespace

platform::ScreenReading KWinScreenPlatform::ReadScreen(platform::WindowHandle) {
  if (!reading_) throw Error(kNoReading);
  const std::string json = std::move(*reading_);
  // Cleared before parsing, so a malformed reading is used up too and cannot turn up again at a
  // later press.
  reading_.reset();
  platform::ScreenReading reading = ParseKWinReading(json);
  // Must follow the parsing: the extra windows are numbered on from the handles given there.
  if (unlisted_) PutUnlistedAbove(reading, unlisted_->ReadUnlisted());
  return reading;
}

GrabbedImage KWinScreenPlatform::GrabArea(const Rect& area) {
  GrabbedImage grabbed;
  grabbed.format = PixelFormat{32, {}};
  grabbed.converter = &kConverter;
  // An empty area returns the format and converter with no rows, and KWin is not asked.
  if (area.IsEmpty()) return grabbed;
  companion::Pipe pipe = companion::MakePipe();
  // The drain borrows the storage of pixels_ along with the read end; Finish below gives the bytes
  // back.
  companion::PipeDrain drain(std::move(pipe.readEnd), std::move(pixels_));
  QVariantMap answer;
  {
    // The message holds a copy of the write end until the call is over; ours
    // goes now, so the end of the pipe comes when KWin closes its copy.
    const QDBusUnixFileDescriptor writeEnd(pipe.writeEnd.Get());
    pipe.writeEnd.Reset();
    const QVariantMap options{{QStringLiteral("include-cursor"), true},
                              {QStringLiteral("native-resolution"), true}};
    try {
      const QList<QVariant> reply =
          CallKWin(bus_, kKWinService, kScreenShotPath, kScreenShotInterface, "CaptureArea",
                   {area.left, area.top, static_cast<uint>(area.Width()), static_cast<uint>(area.Height()),
                    options, QVariant::fromValue(writeEnd)});
      if (!reply.isEmpty()) answer = MapOf(reply.first());
    } catch (const KWinError& e) {
      // Only this refusal is reworded to name the executable; other errors go on unchanged.
      if (e.ErrorName() == kNotAuthorizedError) throw Error(FormatMessage(kNotAuthorized, executablePath_));
      throw;
    }
  }
  // Comes after the block above, whose end closes writeEnd: a write end still open in this process
  // would keep the pipe from ending.
  if (!drain.Finish(pixels_)) return grabbed;
  // An answer without a format reads as 0 and is refused by the next check.
  const std::uint32_t format = answer.value(QStringLiteral("format")).toUInt();
  if (format != kArgb32Premultiplied) throw Error(FormatMessage(kNewPicture, std::to_string(format)));
  const int width = answer.value(QStringLiteral("width")).toInt();
  const int height = answer.value(QStringLiteral("height")).toInt();
  const qsizetype stride = answer.value(QStringLiteral("stride")).toLongLong();
  // Rows may be padded but not short: a width of 1920 needs a stride of at least 7680 bytes. With
  // the size check, the rows read below lie inside pixels_.
  if (width <= 0 || height <= 0 || stride < qsizetype(width) * 4 ||
      pixels_.size() < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height))
    return grabbed;
  const std::uint8_t* rows = pixels_.data();
  std::size_t bytesPerLine = static_cast<std::size_t>(stride);
  // At a monitor's scale above 1 the picture has its own pixels, the reading
  // and the crop count logical ones.
  if (width != area.Width() || height != area.Height()) {
    // At scale 2 an 800x600 area arrives as 1600x1200 and is brought back to 800x600. The native
    // image borrows the bytes of pixels_ without copying; the scaled one lives in the member, so
    // its rows outlast this block.
    const QImage native(pixels_.data(), width, height, stride, QImage::Format_ARGB32_Premultiplied);
    scaled_ = native.scaled(area.Width(), area.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    rows = scaled_.constBits();
    bytesPerLine = static_cast<std::size_t>(scaled_.bytesPerLine());
  }
  grabbed.width = area.Width();
  grabbed.height = area.Height();
  grabbed.bytesPerLine = bytesPerLine;
  grabbed.rows = rows;
  return grabbed;
}

}  // namespace vistrel::kwin
