#pragma once
#include <string_view>

namespace Framework {

// Why a name cannot be stored as text that reads back as itself: it holds a control character
// or bytes that are not UTF-8. Null when it can.
const char* NameFault(std::string_view name);

}  // namespace Framework
