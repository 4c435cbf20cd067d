/*
 * Checks names and text byte by byte before they go into XML, and supplies a fallback name or a
 * cleaned copy when they do not fit.
 */
#include "objects/XmlNames.h"

#include <cctype>

namespace Framework {

namespace {

// Takes an unsigned char because std::isalpha is undefined for negative values, which a plain char
// above 0x7F can be.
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
  // Replaces in place, so the length stays: a, byte 1, b becomes "a?b".
  for (char& c : safe)
    if (!IsTextChar(static_cast<unsigned char>(c))) c = '?';
  return safe;
}

}  // namespace Framework
