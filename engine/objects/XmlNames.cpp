/*
 * Tests strings against what XML can hold and replaces the parts that do not fit. The name and
 * text tests work byte by byte and let bytes from 0x80 up pass, so they do not prove valid UTF-8;
 * PlainNameOf decodes whole characters instead.
 */
#include "objects/XmlNames.h"

#include <cctype>
#include <cstdint>

#include "core/NameCheck.h"
#include "platform/Utf8.h"

namespace Framework {

namespace {

// Takes unsigned char because std::isalpha is undefined for negative values other than EOF, which
// a plain char can hold for non-ASCII bytes.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return IsNameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }
bool IsTextChar(unsigned char c) { return c >= 0x20 || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

bool IsXmlName(const std::string& text) {
  if (text.empty() || !IsNameStart(static_cast<unsigned char>(text[0]))) return false;
  for (char c : text)
    if (!IsNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string XmlElementNameOr(const std::string& text, const char* fallback) {
  return IsXmlName(text) ? text : fallback;
}

bool IsXmlText(const std::string& text) {
  for (char c : text)
    if (!IsTextChar(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string XmlSafeText(const std::string& text) {
  std::string safe = text;
  // Replaces byte for byte, so the length never changes.
  for (char& c : safe)
    if (!IsTextChar(static_cast<unsigned char>(c))) c = '?';
  return safe;
}

std::string PlainNameOf(const std::string& name) {
  std::string plain;
  const auto* at = reinterpret_cast<const unsigned char*>(name.data());
  const unsigned char* end = at + name.size();
  while (at < end) {
    int length = 1;
    uint32_t codePoint = 0;
    // A rejected piece becomes one '?' however many bytes length spans.
    if (Platform::DecodeWellFormed(at, end, length, codePoint) && !IsControlCharacter(codePoint))
      plain.append(reinterpret_cast<const char*>(at), size_t(length));
    else
      plain += '?';
    at += length;
  }
  return plain;
}

bool IsPlainName(const std::string& name) { return NameFault(name) == nullptr; }

}  // namespace Framework
