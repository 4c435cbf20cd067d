#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A scripted input event: "<frame> key <VK> down|up", "<frame> text <utf8>",
// "<frame> mouse <x> <y>", "<frame> button left|right|middle down|up", "<frame> wheel <notches>",
// "<frame> drop <path>", "<frame> focus lost|gained", "<frame> quit". The drops of one frame
// are one drop of several files.
struct ScriptedEvent {
  enum class Kind { Key, Text, Mouse, Button, Wheel, Drop, Focus, Quit };
  uint64_t frame = 0;
  Kind kind = Kind::Quit;
  int code = 0;      // key: VK; button: VK_LBUTTON/VK_RBUTTON/VK_MBUTTON; wheel: notches
  int x = 0, y = 0;  // mouse
  bool down = false; // key, button; focus: gained
  std::string text;  // text, drop
};

// Parses one line; false with a reason when it is not an event. Blank and '#' lines are skipped
// by the file reader, not here.
bool ParseEventLine(const std::string& line, ScriptedEvent& event, std::string& reason);

// Reads a whole file; every bad line is reported on stderr with its number and skipped.
bool ReadEventScript(const std::string& path, std::vector<ScriptedEvent>& events);

// Pushes the event into the platform's event queue.
void PushScriptedEvent(const ScriptedEvent& event);
// Pushes one frame's events in order; several drops in the frame arrive as one drop of several
// files (only a single drop stands alone).
void PushFrameEvents(const std::vector<ScriptedEvent>& frameEvents);
