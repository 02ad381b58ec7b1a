/*
 * Turns an executable's path into a display title, and an escaped exception into the text an error
 * box shows. The title is cut out of the path, then walked one code point at a time and encoded
 * again only where lowering changed a character. An error's text takes two steps, first
 * ErrorMessage for the words, then ErrorBoxText for the closing stop. No state is kept between
 * calls.
 */
#include "app/app_texts.h"

#include <cstdint>
#include <new>

#include "support/messages.h"

namespace vistrel {

namespace {

// Reads the code point that starts at text[at] and moves at past it. A broken
// sequence is taken one byte at a time, as it stands.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  // The cast keeps bytes from 0x80 up positive where char is signed; the range tests on the lead
  // byte depend on it.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  int length = 1;
  char32_t code = lead;
  if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    code = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xC0) {
    length = 2;
    code = lead & 0x1F;
  }
  // Tested before the loop reads ahead, so a sequence cut off by the end of the text is not
  // indexed past it.
  if (length == 1 || at + length > text.size()) {
    ++at;
    return lead;
  }
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return lead;
    }
    // Each continuation byte adds six bits: C3 89 starts as 0x03 and becomes 0x03 << 6 | 0x09 =
    // 0xC9.
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  at += length;
  return code;
}

// Only lowered letters are encoded again, and they all lie below U+10000.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// From 0x100 to 0x17E upper and lower case mostly alternate, but whether the even or the odd one
// is upper case flips after 0x138, 0x149 and 0x178, hence the split ranges.
char32_t ToLower(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1, not the multiplication sign
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) return c + 1;
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic Ѐ-Џ
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;                // Cyrillic А-Я
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;              // full-width Ａ-Ｚ
  return c;
}

}  // namespace

std::string ApplicationTitle(std::string_view executablePath) {
  std::string_view name = executablePath;
  if (const auto slash = name.find_last_of("\\/:"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // Only once the folder is gone, or a dot in a folder's name would end the title early.
  if (const auto dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);

  std::string title;
  std::size_t at = 0;
  bool first = true;
  while (at < name.size()) {
    const std::size_t start = at;
    const char32_t code = DecodeUtf8(name, at);
    const char32_t lower = ToLower(code);
    // The first character is copied, not raised: "abc" stays "abc".
    if (first || lower == code) {
      title += name.substr(start, at - start);  // as it stands, broken bytes included
    } else {
      AppendUtf8(title, lower);
    }
    first = false;
  }
  return title;
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // Compared unsigned, since a signed char would make the last byte of a multi-byte character
  // negative and it would get no stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string ErrorMessage(const std::exception_ptr& error) {
  // std::rethrow_exception must not be given a null pointer.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise take it.
    return messages::kOutOfResources;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

}  // namespace vistrel
