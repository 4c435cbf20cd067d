#pragma once
#include <string>

// Events pushed into SDL's queue as if a person had made them. The harness uses these so that
// scripted input takes exactly the path of real input: SDL queue, pump, translation, systems.
namespace Platform {

void PushKeyEvent(int virtualKey, bool down);
void PushTextEvent(const std::string& utf8);
void PushMouseMotion(int clientX, int clientY);
void PushMouseButton(int virtualKeyButton, bool down);  // VK_LBUTTON, VK_RBUTTON, VK_MBUTTON
void PushMouseWheel(int notches);
void PushFileDrop(const std::string& path);
// Brackets the files pushed between them into one drop of several files, as a desktop sends it.
void PushDropBegin();
void PushDropComplete();
void PushFocusChange(bool gained);
void PushQuit();

}  // namespace Platform
