#include "core/NameCheck.h"

#include <cstddef>

namespace Framework {

namespace {

// The length of the well-formed UTF-8 sequence at the start of text; 0 when there is none.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

}  // namespace

const char* NameFault(std::string_view name) {
  while (!name.empty()) {
    const unsigned char first = static_cast<unsigned char>(name.front());
    if (first < 0x20 || first == 0x7F) return "a control character";
    const size_t length = Utf8SequenceLength(name);
    if (length == 0) return "bytes that are not UTF-8";
    name.remove_prefix(length);
  }
  return nullptr;
}

}  // namespace Framework
