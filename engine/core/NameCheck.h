#pragma once
#include <cstdint>
#include <string_view>

namespace Framework {

// Below U+0020, and DEL: characters a name never holds (XML cannot store most of them, and
// readers turn line ends into others).
bool IsControlCharacter(uint32_t codePoint);

// Why a name cannot be stored as text that reads back as itself: it holds a control character
// or bytes that are not UTF-8. Null when it can.
const char* NameFault(std::string_view name);

}  // namespace Framework
