/*
 * Turns a text script into input for the platform's event queue. ReadEventScript feeds a file line
 * by line to ParseEventLine and leaves the events ordered by frame, so a caller can walk them with
 * one cursor. The caller collects the events of one frame and hands them to PushFrameEvents, which
 * sends each through PushScriptedEvent. Nothing is kept between calls: everything travels in
 * ScriptedEvent values, whose kind decides which other fields count.
 */
#include "EventScript.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/InjectedEvents.h"
#include "platform/VirtualKeys.h"

namespace {

// Base 0 lets the prefix choose the radix: "65" and "0x41" both give 65, while "010" gives 8. This
// holds for frame numbers too. The whole word must be used up, so "12a" is refused.
bool ParseInteger(const std::string& word, long long& value) {
  if (word.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(word.c_str(), &end, 0);
  return end && *end == '\0';
}

bool ParseUpDown(const std::string& word, bool& down) {
  if (word == "down") down = true;
  else if (word == "up") down = false;
  else return false;
  return true;
}

// The rest of the line after the first two words, without the blank that separates it.
std::string RestOfLine(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  // One blank goes and further ones belong to the payload: "5 text  hi" with two blanks yields "
  // hi".
  if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
  return rest;
}

}  // namespace

bool ParseEventLine(const std::string& line, ScriptedEvent& event, std::string& reason) {
  std::istringstream words(line);
  std::string frameWord, kind;
  words >> frameWord >> kind;
  long long frame = 0;
  if (!ParseInteger(frameWord, frame) || frame < 0) {
    reason = "the line does not start with a frame number";
    return false;
  }
  // Clears whatever the caller's event held before. The button branch relies on code starting at 0
  // to detect an unknown name, and "focus lost" relies on down starting false.
  event = ScriptedEvent{};
  event.frame = uint64_t(frame);
  std::string a, b;
  long long number = 0, second = 0;
  if (kind == "key") {
    words >> a >> b;
    if (!ParseInteger(a, number) || number < 0 || number > 255 || !ParseUpDown(b, event.down)) {
      reason = "expected: key <VK 0..255> down|up";
      return false;
    }
    event.kind = ScriptedEvent::Kind::Key;
    event.code = int(number);
  } else if (kind == "text") {
    event.kind = ScriptedEvent::Kind::Text;
    event.text = RestOfLine(words);
  } else if (kind == "mouse") {
    words >> a >> b;
    if (!ParseInteger(a, number) || !ParseInteger(b, second)) {
      reason = "expected: mouse <x> <y>";
      return false;
    }
    event.kind = ScriptedEvent::Kind::Mouse;
    event.x = int(number);
    event.y = int(second);
  } else if (kind == "button") {
    words >> a >> b;
    event.kind = ScriptedEvent::Kind::Button;
    if (a == "left") event.code = Platform::VK_LBUTTON;
    else if (a == "right") event.code = Platform::VK_RBUTTON;
    else if (a == "middle") event.code = Platform::VK_MBUTTON;
    if (event.code == 0 || !ParseUpDown(b, event.down)) {
      reason = "expected: button left|right|middle down|up";
      return false;
    }
  } else if (kind == "wheel") {
    words >> a;
    if (!ParseInteger(a, number) || number < -270 || number > 270) {
      reason = "expected: wheel <notches>";
      return false;
    }
    event.kind = ScriptedEvent::Kind::Wheel;
    event.code = int(number);
  } else if (kind == "drop") {
    event.kind = ScriptedEvent::Kind::Drop;
    event.text = RestOfLine(words);
    if (event.text.empty()) {
      reason = "expected: drop <path>";
      return false;
    }
  } else if (kind == "focus") {
    words >> a;
    event.kind = ScriptedEvent::Kind::Focus;
    if (a == "gained") event.down = true;
    else if (a != "lost") {
      reason = "expected: focus lost|gained";
      return false;
    }
  } else if (kind == "quit") {
    event.kind = ScriptedEvent::Kind::Quit;
  } else {
    reason = "unknown event \"" + kind + "\"";
    return false;
  }
  return true;
}

bool ReadEventScript(const std::string& path, std::vector<ScriptedEvent>& events) {
  std::ifstream file(path);
  if (!file) {
    std::fprintf(stderr, "orx-harness: cannot read the event file %s\n", path.c_str());
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    // getline removes just the '\n', so a file with CRLF endings leaves a '\r'. The word-based
    // events would skip it as whitespace, but text and drop take the rest of the line and would
    // carry it along.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptedEvent event;
    std::string reason;
    if (ParseEventLine(line, event, reason)) events.push_back(event);
    else std::fprintf(stderr, "orx-harness: %s:%d skipped: %s\n", path.c_str(), number, reason.c_str());
  }
  // Lines may stand in any frame order in the file. The sort must be stable so that events of one
  // frame keep their file order, for example a key's down before its up.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return true;
}

void PushScriptedEvent(const ScriptedEvent& event) {
  switch (event.kind) {
    case ScriptedEvent::Kind::Key: Platform::PushKeyEvent(event.code, event.down); break;
    case ScriptedEvent::Kind::Text: Platform::PushTextEvent(event.text); break;
    case ScriptedEvent::Kind::Mouse: Platform::PushMouseMotion(event.x, event.y); break;
    case ScriptedEvent::Kind::Button: Platform::PushMouseButton(event.code, event.down); break;
    case ScriptedEvent::Kind::Wheel: Platform::PushMouseWheel(event.code); break;
    case ScriptedEvent::Kind::Drop: Platform::PushFileDrop(event.text); break;
    case ScriptedEvent::Kind::Focus: Platform::PushFocusChange(event.down); break;
    case ScriptedEvent::Kind::Quit: Platform::PushQuit(); break;
  }
}

void PushFrameEvents(const std::vector<ScriptedEvent>& frameEvents) {
  // Counted ahead because the begin marker has to precede the first drop. With drop a, key, drop b
  // the queue gets begin, a, key, b, complete; with one drop neither marker is sent.
  const auto drops = std::count_if(frameEvents.begin(), frameEvents.end(),
                                   [](const ScriptedEvent& event) { return event.kind == ScriptedEvent::Kind::Drop; });
  bool dropOpen = false;
  for (const ScriptedEvent& event : frameEvents) {
    if (drops > 1 && event.kind == ScriptedEvent::Kind::Drop && !dropOpen) {
      Platform::PushDropBegin();
      dropOpen = true;
    }
    PushScriptedEvent(event);
  }
  if (dropOpen) Platform::PushDropComplete();
}
