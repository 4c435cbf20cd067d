/*
 * Turns key events arriving between frames into per-frame key states, and the pointer into client
 * and world points. SetNextKey gathers events in mNextKeys and the since-update sets; Update folds
 * them into mCurrentKeys and mPreviousKeys, which the trigger, hold and release queries compare.
 */
#include "core/Input.h"

#include <algorithm>

#include "core/InputSystem.h"
#include "platform/VirtualKeys.h"

namespace Framework {

namespace {

constexpr size_t kModifierKeys[] = {Platform::VK_SHIFT, Platform::VK_CONTROL, Platform::VK_MENU};

bool IsModifier(size_t key) {
  for (size_t modifier : kModifierKeys)
    if (key == modifier) return true;
  return false;
}

}  // namespace

bool Input::IsTriggered(int key) const {
  return IsQueryable(key) && mCurrentKeys[size_t(key)] && !mPreviousKeys[size_t(key)];
}

bool Input::IsHeld(int key) const {
  return IsQueryable(key) && mCurrentKeys[size_t(key)] && mPreviousKeys[size_t(key)];
}

bool Input::IsReleased(int key) const {
  return IsQueryable(key) && !mCurrentKeys[size_t(key)] && mPreviousKeys[size_t(key)];
}

gmath::vec3 Input::ScreenToWorld(const gmath::vec3& point) const {
  return mOwner ? mOwner->ScreenToWorld(point.x, point.y) : gmath::vec3();
}

gmath::vec3 Input::CursorToWorld() const {
  const gmath::vec3 client = CursorClientPoint();
  return mOwner ? mOwner->ScreenToWorld(client.x, client.y) : gmath::vec3();
}

gmath::vec3 Input::CursorClientPoint() const {
  const gmath::vec3 pointer = ScreenPointer();
  // The client area starts at the window's corner: there is no frame or title bar to skip.
  const float clientX = std::max(0.0f, pointer.x - mWindowX);
  // A pointer above the window gives 0: with the window at 100 and the pointer at 80, the
  // difference of -20 is clamped.
  const float clientY = std::max(0.0f, pointer.y - mWindowY);
  return gmath::vec3(clientX, clientY, 1.0f);
}

gmath::vec3 Input::ScreenPointer() const {
  return gmath::vec3(mPointerClientX + mWindowX, mPointerClientY + mWindowY, 0.0f);
}

void Input::SetNextKey(uint64_t key, bool down) {
  if (key >= uint64_t(kKeyCount)) return;
  // Only a change from up to down counts, so repeated down events for a held key add nothing.
  if (down && !mNextKeys[size_t(key)]) {
    mPressedSinceUpdate.set(size_t(key));
    NoteModifiersAround(size_t(key));
  }
  if (!down && mPressedSinceUpdate[size_t(key)]) mTappedSinceUpdate.set(size_t(key));
  mNextKeys[size_t(key)] = down;
}

void Input::NoteModifiersAround(size_t pressedKey) {
  if (IsModifier(pressedKey)) return;
  // Keeps a quick Ctrl+S intact: Ctrl reads as held in the frame S triggers, even if both are up
  // before the next Update.
  for (size_t modifier : kModifierKeys)
    if (mNextKeys[modifier]) mModifiersAroundPress.set(modifier);
}

void Input::Update() {
  mPreviousCursor = mCursor;
  mCursor = ScreenPointer();
  AdvanceKeys();
}

void Input::AdvanceKeys() {
  // Needs the old mCurrentKeys, so it comes before the next assignment. A key tapped between
  // updates reads as triggered now and released next frame; masking it out here lets it trigger
  // again even if it was down last frame.
  mPreviousKeys = (mCurrentKeys & ~mTappedSinceUpdate) | mModifiersAroundPress;
  mCurrentKeys = mNextKeys | mPressedSinceUpdate | mModifiersAroundPress;
  mPressedSinceUpdate.reset();
  mTappedSinceUpdate.reset();
  mModifiersAroundPress.reset();
}

}  // namespace Framework
