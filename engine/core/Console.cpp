/*
 * Sends developer lines to the registered sink, or to the session log without one; the printf form
 * goes through ConsoleLine.
 */
#include "core/Console.h"

#include <cstdarg>
#include <cstdio>

#include "core/Logger.h"

namespace Framework {

namespace {
ConsoleSink* gConsoleSink = nullptr;
constexpr int kConsoleLineLimit = 1024;
}  // namespace

// The sink is not owned; clear it here before destroying it.
void SetConsoleSink(ConsoleSink* sink) { gConsoleSink = sink; }
ConsoleSink* GetConsoleSink() { return gConsoleSink; }

void ConsoleLine(std::string_view line) {
  if (gConsoleSink) gConsoleSink->AddConsoleLine(line);
  else LogLine(line);
}

void ConsoleLinef(const char* format, ...) {
  char text[kConsoleLineLimit];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  ConsoleLine(text);
}

}  // namespace Framework
