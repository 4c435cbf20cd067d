#pragma once
#include <imgui.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/Console.h"
#include "platform/Clock.h"

namespace Framework {

inline constexpr int kConsoleInputSize = 256;
inline constexpr int kConsoleLineSize = 1024;  // a formatted line keeps at most 1023 characters
inline constexpr int kConsoleHistoryShown = 10;

// The colour a console line is drawn in: the first tag that matches wins, else textColour.
ImVec4 ConsoleLineColour(const char* line, const ImVec4& textColour);

// The developer's message window of the editor. Every line added is also written to the
// session log. Three typed commands (HELP, HISTORY, CLEAR) with history and Tab completion.
// A line identical to one added less than a second before its last copy is not shown again
// while its row is among the recent rows at the bottom: that row counts it ("... (repeated N
// times)"), so lines that come every frame keep one row and the user's own lines stay in sight.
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
  void SetClock(Platform::Clock& clock) { mClock = &clock; }

  const std::vector<std::string>& Items() const { return mItems; }
  const std::vector<std::string>& History() const { return mHistory; }
  int HistoryPosition() const { return mHistoryPosition; }
  const std::vector<const char*>& Commands() const { return mCommands; }

 private:
  void CompleteWord(ImGuiInputTextCallbackData* data);
  void BrowseHistory(ImGuiInputTextCallbackData* data);
  void DrawLines();
  void DrawInputLine();
  // Counts the line on its shown row when it is a repeat (see the class comment); false when it
  // needs a row of its own.
  bool CountRepeat(const std::string& line, int64_t now);
  bool IsInRecentBlock(size_t row, int64_t now) const;

  struct RowRepeats {
    int64_t lastAt;  // when the row's latest copy came
    uint64_t repeats;
  };

  char mInputLine[kConsoleInputSize] = {};
  std::vector<std::string> mItems;
  bool mScrollToBottom = false;
  std::vector<std::string> mHistory;
  int mHistoryPosition = -1;
  std::vector<const char*> mCommands;
  bool mCopyRequested = false;
  std::vector<RowRepeats> mRows;                       // one per item
  std::unordered_map<std::string, size_t> mRowOfLine;  // a line's latest row
  Platform::Clock* mClock = &Platform::SystemSteadyClock();
};

}  // namespace Framework
