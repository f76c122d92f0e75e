/*
 * Converts UTF-16 to standard UTF-8 in one pass, joining surrogate pairs into one code point
 * before appendUtf8 writes its one to four bytes.
 */
#include "bridge/Utf16.h"

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  // Lead byte marker and how many 6-bit continuation bytes follow.
  int tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
  // U+20AC has tail 2: lead 0xE0 | 0x2, then 0x82 and 0xAC.
  out += static_cast<char>(kLead[tail] | (c >> (6 * tail)));
  for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6)
    out += static_cast<char>(0x80 | ((c >> shift) & 0x3F));
}
}  // namespace

std::string utf8FromUtf16(const char16_t* units, size_t count) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    char32_t u = units[i];
    if (isHighSurrogate(u) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      // The increment consumes the low half too. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      u = kReplacement;
    }
    appendUtf8(out, u);
  }
  return out;
}
