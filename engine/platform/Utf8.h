#pragma once
#include <cstdint>

namespace Platform {

inline constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes one code point from [text, end). Anything that is not well-formed UTF-8 (stray
// continuation bytes, cut sequences, overlong forms, surrogates, values past U+10FFFF)
// becomes U+FFFD; length is always at least 1, so the caller always moves on.
uint32_t DecodeCodePoint(const unsigned char* text, const unsigned char* end, int& length);
// The same, false when the bytes read are not well-formed UTF-8 (a U+FFFD that the text really
// holds is well formed).
bool DecodeWellFormed(const unsigned char* text, const unsigned char* end, int& length, uint32_t& codePoint);

}  // namespace Platform
