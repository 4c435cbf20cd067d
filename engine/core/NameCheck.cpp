/*
 * Decodes a name one code point at a time and reports the first fault it meets; an empty name has
 * none.
 */
#include "core/NameCheck.h"

#include "platform/Utf8.h"

namespace Framework {

bool IsControlCharacter(uint32_t codePoint) { return codePoint < 0x20 || codePoint == 0x7F; }

const char* NameFault(std::string_view name) {
  const auto* at = reinterpret_cast<const unsigned char*>(name.data());
  const unsigned char* end = at + name.size();
  while (at < end) {
    int length = 1;
    uint32_t codePoint = 0;
    // Decoding has to succeed before codePoint and length are used.
    if (!Platform::DecodeWellFormed(at, end, length, codePoint)) return "bytes that are not UTF-8";
    if (IsControlCharacter(codePoint)) return "a control character";
    at += length;
  }
  return nullptr;
}

}  // namespace Framework
