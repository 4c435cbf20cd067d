// The editor state's keys, in the order the frame checks them. Those that edit the selection
// (Ctrl+G here) wait while a text field has the keyboard, since the field wants them then; the
// file, undo and play keys work everywhere.
#include "editor/EditorKeys.h"
#include "editor/LevelEditor.h"
#include "objects/Composition.h"
#include "objects/Transform.h"

namespace Framework {

void LevelEditor::RunHotkeys() {
  using Platform::VK_CONTROL;
  const bool typing = TextFieldHasKeyboard();
  const bool ctrl = KeyHeld(VK_CONTROL);
  // Ctrl+F keeps the camera on the primary selection for as long as both keys are held.
  if (ctrl && KeyHeld('F'))
    if (Composition* object = PrimarySelection())
      if (Transform* transform = object->GetTransform()) SetActiveCameraTarget(transform->Translation);
  if (ctrl && KeyTriggered('S')) QuickSave();
  if (KeyTriggered(kKeyF7)) mUndoStack.Undo();
  if (KeyTriggered(kKeyF8)) mUndoStack.Redo();
  if (ctrl && KeyTriggered('G') && !typing && !mSelection.empty()) GroupSelection();
  // The File menu shows these two shortcuts; they open their dialogs when none is open.
  if (ctrl && mDialogId == kDialogNone) {
    if (KeyTriggered('N')) OpenDialog(kDialogNewFile);
    else if (KeyTriggered('L')) OpenDialog(kDialogLoadFile);
  }
}

}  // namespace Framework
