#pragma once
#include <imgui.h>

#include <string>
#include <vector>

#include "core/Console.h"

namespace Framework {

inline constexpr int kConsoleInputSize = 256;
inline constexpr int kConsoleLineSize = 1024;  // a formatted line keeps at most 1023 characters
inline constexpr int kConsoleHistoryShown = 10;

// The colour a console line is drawn in: the first tag that matches wins, else textColour.
ImVec4 ConsoleLineColour(const char* line, const ImVec4& textColour);

// The developer's message window of the editor. Every line added is also written to the
// session log. Three typed commands (HELP, HISTORY, CLEAR) with history and Tab completion.
class EditorConsole : public ConsoleSink {
 public:
  EditorConsole();
  ~EditorConsole();
  EditorConsole(const EditorConsole&) = delete;
  EditorConsole& operator=(const EditorConsole&) = delete;

  void AddLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AddConsoleLine(std::string_view line) override;
  void ClearLog();
  // Draws the "ORXConsole" window sized from the editor's window; needs a current ImGui frame.
  void Draw(float windowWidth, float windowHeight);
  void ExecCommand(const char* command);
  // Completion (Tab) and history (Up/Down) for the input line.
  int TextEditCallback(ImGuiInputTextCallbackData* data);

  // What Enter on the input line does: trailing blanks go, a non-empty line is run, the line
  // is emptied. Returns whether a command ran.
  bool SubmitInputLine();
  const char* InputLine() const { return mInputLine; }
  void SetInputLine(const char* text);

  const std::vector<std::string>& Items() const { return mItems; }
  const std::vector<std::string>& History() const { return mHistory; }
  int HistoryPosition() const { return mHistoryPosition; }
  const std::vector<const char*>& Commands() const { return mCommands; }

 private:
  void CompleteWord(ImGuiInputTextCallbackData* data);
  void BrowseHistory(ImGuiInputTextCallbackData* data);
  void DrawLines();
  void DrawInputLine();

  char mInputLine[kConsoleInputSize] = {};
  std::vector<std::string> mItems;
  bool mScrollToBottom = false;
  std::vector<std::string> mHistory;
  int mHistoryPosition = -1;
  std::vector<const char*> mCommands;
  bool mCopyRequested = false;
};

}  // namespace Framework
