#pragma once
// Scripted input for orx-harness --events: one event a line, built frame by frame.
#include <string>

namespace OrxTest {

inline constexpr int kHarnessCtrl = 17;

class HarnessScript {
 public:
  HarnessScript& Key(int frame, int key) {
    return Line(frame, "key " + std::to_string(key) + " down").Line(frame + 1, "key " + std::to_string(key) + " up");
  }
  // Ctrl goes down a frame before the key, as a person presses them: three frames.
  HarnessScript& CtrlKey(int frame, char key) {
    Line(frame, "key " + std::to_string(kHarnessCtrl) + " down");
    Key(frame + 1, key);
    return Line(frame + 2, "key " + std::to_string(kHarnessCtrl) + " up");
  }
  HarnessScript& Move(int frame, float x, float y) {
    return Line(frame, "mouse " + std::to_string(int(x + 0.5f)) + " " + std::to_string(int(y + 0.5f)));
  }
  // Moves there, then presses and releases the left button: four frames.
  HarnessScript& Click(int frame, float x, float y) {
    return Move(frame, x, y).Line(frame + 2, "button left down").Line(frame + 3, "button left up");
  }
  // Ctrl held over a whole click.
  HarnessScript& CtrlClick(int frame, float x, float y) {
    Line(frame, "key " + std::to_string(kHarnessCtrl) + " down");
    Click(frame, x, y);
    return Line(frame + 4, "key " + std::to_string(kHarnessCtrl) + " up");
  }
  // Presses at the start, moves by (dx, dy) over two frames and lets go: eight frames.
  HarnessScript& Drag(int frame, float x, float y, float dx, float dy) {
    Move(frame, x, y).Line(frame + 2, "button left down");
    Move(frame + 3, x + dx * 0.5f, y + dy * 0.5f).Move(frame + 4, x + dx, y + dy);
    return Line(frame + 6, "button left up");
  }
  const std::string& Lines() const { return mText; }

 private:
  HarnessScript& Line(int frame, const std::string& event) {
    mText += std::to_string(frame) + " " + event + "\n";
    return *this;
  }
  std::string mText;
};

}  // namespace OrxTest
