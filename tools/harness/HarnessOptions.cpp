/*
 * Turns the command line into harness options, reading it once from left to right. Each option
 * that takes a value consumes the next argument, and the first bad one ends the parse with a
 * message, leaving the options read so far in place.
 */
#include "HarnessOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

// Accepts decimal text only if it is used up to its end, so "12x" fails. A number too large for 64
// bits becomes the largest value, which callers with an upper limit then refuse.
bool ParseUnsigned(const std::string& text, uint64_t& value) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, 10);
  return *end == '\0';
}

// Splits at the first colon, so the path may hold more: "120:C:/a.png" is frame 120 and
// "C:/a.png".
bool ParseShot(const std::string& text, ScreenshotRequest& shot) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 >= text.size()) return false;
  shot.path = text.substr(colon + 1);
  return ParseUnsigned(text.substr(0, colon), shot.frame);
}

}  // namespace

bool ParseHarnessOptions(int argc, char** argv, HarnessOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Moves the loop index on, so the value is not read again as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    uint64_t number = 0;
    if (option == "--print-state") {
      options.printState = true;
    } else if (option == "--workdir") {
      if (!value(options.workdir)) return error = "--workdir needs a folder", false;
    } else if (option == "--state") {
      // The limit also keeps the later cast to int in range.
      if (!value(text) || !ParseUnsigned(text, number) || number > 1000) return error = "--state needs a state number", false;
      options.firstState = int(number);
    } else if (option == "--frames") {
      if (!value(text) || !ParseUnsigned(text, number)) return error = "--frames needs a frame count", false;
      options.frames = number;
    } else if (option == "--dt") {
      char* end = nullptr;
      if (!value(text)) return error = "--dt needs seconds", false;
      options.fixedFrameTime = std::strtod(text.c_str(), &end);
      // Empty text parses as 0 and is refused by the positive test.
      if (*end != '\0' || !std::isfinite(options.fixedFrameTime) || options.fixedFrameTime <= 0.0 ||
          options.fixedFrameTime > 10.0)
        return error = "--dt needs a positive number of seconds", false;
    } else if (option == "--events") {
      if (!value(options.eventsPath)) return error = "--events needs a file", false;
    } else if (option == "--shot") {
      ScreenshotRequest shot;
      if (!value(text) || !ParseShot(text, shot)) return error = "--shot needs FRAME:FILE.png", false;
      // May be repeated; requests keep their command-line order.
      options.screenshots.push_back(shot);
    } else if (option == "--presented-fd") {
      if (!value(text) || !ParseUnsigned(text, number) || number > 1024)
        return error = "--presented-fd needs a file descriptor", false;
      options.presentedFd = int(number);
    } else if (option == "--save-level") {
      if (!value(options.saveLevelName) || options.saveLevelName.empty())
        return error = "--save-level needs a level name", false;
    } else {
      error = "unknown option " + option;
      return false;
    }
  }
  // Tested after the loop because options may come in any order.
  if (options.workdir.empty()) {
    error = "--workdir is required";
    return false;
  }
  return true;
}
