// The harness's event script: every line parsed, the file read whole.
#include "EventScript.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = OrxFuzz::ScratchPath("events.txt");
  OrxFuzz::WriteFile(input, data, size);
  std::vector<ScriptedEvent> events;
  ReadEventScript(input, events);
  const std::string text(reinterpret_cast<const char*>(data), size);
  ScriptedEvent event;
  std::string reason;
  ParseEventLine(text, event, reason);
  return 0;
}
