#pragma once
#include <string>

namespace Framework {

// True when the text can be an XML element name as the reader parses one: a letter, '_', ':' or
// a non-ASCII byte first, then those, digits, '-' or '.'.
bool IsXmlName(const std::string& text);
// The text itself when it is an XML name, else the fallback (the real name is written in an
// attribute next to it, and readers ignore element names).
std::string XmlElementNameOr(const std::string& text, const char* fallback);

// True when every character of the text may stand in an XML document: no control characters
// other than tab, line feed and carriage return (and no zero byte).
bool IsXmlText(const std::string& text);
// The text with '?' in place of each character XML cannot hold.
std::string XmlSafeText(const std::string& text);

// True when a name is written to a file and read back as itself: well-formed UTF-8 without
// control characters (XML cannot hold most of them, and its readers turn line ends into others).
bool IsPlainName(const std::string& name);
// The name with '?' in place of each control character and each piece that is not UTF-8.
std::string PlainNameOf(const std::string& name);

}  // namespace Framework
