#pragma once
#include <string_view>

// The developer's console as the lower layers see it. The editor's console registers itself
// as the sink (it shows the line and copies it to the session log); without one, lines go to
// the session log alone, so nothing said is lost when the editor does not exist.
namespace Framework {

class ConsoleSink {
 public:
  virtual ~ConsoleSink() = default;
  virtual void AddConsoleLine(std::string_view line) = 0;
};

// The sink that ConsoleLine writes to; null sends lines to the session log.
void SetConsoleSink(ConsoleSink* sink);
ConsoleSink* GetConsoleSink();

// One line for the developer: the console when there is one, else the session log.
void ConsoleLine(std::string_view line);
// printf-style form of ConsoleLine (a line keeps at most 1023 characters).
void ConsoleLinef(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Framework
