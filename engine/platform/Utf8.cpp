/*
 * Decodes UTF-8 one code point at a time: the lead byte fixes the sequence's shape, then
 * continuation bytes add six bits each. Callers must pass text below end, since the first byte is
 * read unchecked.
 */
#include "platform/Utf8.h"

namespace Platform {

namespace {

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

struct SequenceShape {
  int continuationCount = 0;
  uint32_t leadBits = 0;  // the code point bits the lead byte carries
  uint32_t smallest = 0;  // below this the sequence is an overlong form
};

bool ShapeOfLead(unsigned char lead, SequenceShape& shape) {
  if ((lead & 0xE0) == 0xC0) shape = {1, uint32_t(lead & 0x1F), 0x80};
  else if ((lead & 0xF0) == 0xE0) shape = {2, uint32_t(lead & 0x0F), 0x800};
  else if ((lead & 0xF8) == 0xF0) shape = {3, uint32_t(lead & 0x07), 0x10000};
  else return false;
  return true;
}

// U+FFFD's own three bytes.
bool IsEncodedReplacement(const unsigned char* text, int length) {
  return length == 3 && text[0] == 0xEF && text[1] == 0xBF && text[2] == 0xBD;
}

}  // namespace

uint32_t DecodeCodePoint(const unsigned char* text, const unsigned char* end, int& length) {
  length = 1;
  if (text[0] < 0x80) return text[0];
  SequenceShape shape;
  if (!ShapeOfLead(text[0], shape)) return kReplacementCharacter;
  uint32_t codePoint = shape.leadBits;
  // E2 82 AC starts with 0x2, becomes 0x82, then 0x20AC. A bad or missing byte is not consumed: E2
  // 82 41 gives length 2, so the 41 is decoded next as a letter.
  for (int i = 1; i <= shape.continuationCount; ++i) {
    if (text + i >= end || !IsContinuationByte(text[i])) {
      length = i;
      return kReplacementCharacter;
    }
    codePoint = (codePoint << 6) | (text[i] & 0x3F);
  }
  length = shape.continuationCount + 1;
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // C0 80 decodes to 0, below the two-byte minimum 0x80, so it is refused, but with its full
  // length of 2.
  if (codePoint < shape.smallest || surrogate || codePoint > 0x10FFFF) return kReplacementCharacter;
  return codePoint;
}

bool DecodeWellFormed(const unsigned char* text, const unsigned char* end, int& length, uint32_t& codePoint) {
  codePoint = DecodeCodePoint(text, end, length);
  // The bytes tell a real U+FFFD from one standing for an error.
  return codePoint != kReplacementCharacter || IsEncodedReplacement(text, length);
}

}  // namespace Platform
