/*
 * Keeps the editor's console: lines arrive through AddLog, which also sends them to the log file's
 * logger, and a line repeated within a short time raises a count instead of adding a row. Typed
 * text runs through SubmitInputLine to ExecCommand, whose answers come back through AddLog. Three
 * containers describe the rows and must change together. Draw shows the rows through the filter,
 * then the input line, whose callbacks complete words and browse the history.
 */
#include "editor/EditorConsole.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/Logger.h"
#include "core/RepeatedLines.h"

namespace Framework {

namespace {

constexpr const char* kLogPrefix = "<From Editor Console> ";

// One filter for the whole program, so every draw shows the same selection.
ImGuiTextFilter gConsoleFilter;

// toupper is defined only for unsigned char values and EOF, so a negative char must be converted
// first.
int UpperCase(char c) { return std::toupper(static_cast<unsigned char>(c)); }

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (UpperCase(*a) != UpperCase(*b)) return false;
  // At least one text has ended here, so they are equal only if both have: "CLEAR" and "CLEARS"
  // differ at the S.
  return *a == *b;
}

// Whether text begins with the first `length` characters of prefix, ignoring case.
bool BeginsWithIgnoringCase(const char* text, const char* prefix, int length) {
  // A length of 0 matches everything, so completing an empty word offers all commands.
  for (int i = 0; i < length; ++i)
    if (text[i] == '\0' || UpperCase(text[i]) != UpperCase(prefix[i])) return false;
  return true;
}

bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// How many characters, from `from` on, all candidates share (ignoring case).
int SharedBeginningLength(const std::vector<const char*>& candidates, int from) {
  int length = from;
  for (;;) {
    const int first = UpperCase(candidates[0][length]);
    // Stops at the end of the first candidate; a shorter one among the others has its zero byte
    // here and fails the comparison below, so none is read past its end.
    if (first == 0) return length;
    for (size_t i = 1; i < candidates.size(); ++i)
      if (UpperCase(candidates[i][length]) != first) return length;
    ++length;
  }
}

// Dear ImGui calls a plain function, so the console travels as the user data that DrawInputLine
// passes.
int TextEditCallbackStub(ImGuiInputTextCallbackData* data) {
  return static_cast<EditorConsole*>(data->UserData)->TextEditCallback(data);
}

}  // namespace

ImVec4 ConsoleLineColour(const char* line, const ImVec4& textColour) {
  // The first match wins: a line with both [ERROR] and [ADDED] is drawn as an error. Tags count
  // anywhere in the line, "# " only at its start.
  if (std::strstr(line, "[ERROR]")) return ImVec4(1.0f, 0.4f, 0.4f, 1.0f);
  if (std::strncmp(line, "# ", 2) == 0) return ImVec4(1.0f, 0.78f, 0.58f, 1.0f);
  if (std::strstr(line, "[CREATE]")) return ImVec4(0.4f, 1.0f, 0.4f, 1.0f);
  if (std::strstr(line, "[DELETE]")) return ImVec4(1.0f, 1.0f, 0.4f, 1.0f);
  if (std::strstr(line, "[ADDED]")) return ImVec4(0.121f, 0.584f, 1.0f, 1.0f);
  if (std::strstr(line, "[REMOVED]")) return ImVec4(1.0f, 0.513f, 0.16f, 1.0f);
  return textColour;
}

EditorConsole::EditorConsole() {
  ClearLog();
  mHistoryPosition = -1;
  // Used for HELP and for completion only; ExecCommand compares the names itself, so a new command
  // has to be added in both places.
  mCommands = {"HELP", "HISTORY", "CLEAR"};
  AddLog("ORXConsole Online.");
}

EditorConsole::~EditorConsole() { ClearLog(); }

void EditorConsole::AddLog(const char* format, ...) {
  char text[kConsoleLineSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // Comes before the repeat check, so repeats are passed on as well. The prefix is not part of the
  // console's own text.
  LogLine(std::string(kLogPrefix) + text);
  const std::string line(text);
  const int64_t now = mClock->NowNanoseconds();
  if (CountRepeat(line, now)) return;
  // The row's text and its record share one index, so both are added together. The map then points
  // at the newest row with this text, replacing an older one.
  mItems.push_back(line);
  mRows.push_back({now, 0});
  mRowOfLine[line] = mItems.size() - 1;
  mScrollToBottom = true;
}

bool EditorConsole::CountRepeat(const std::string& line, int64_t now) {
  const auto latest = mRowOfLine.find(line);
  if (latest == mRowOfLine.end()) return false;
  const size_t row = latest->second;
  if (!IsInRecentBlock(row, now)) return false;
  mRows[row].lastAt = now;
  // Built from the plain line, not from the row's present text, so an earlier count is replaced
  // rather than added to.
  mItems[row] = WithRepeatCount(line, ++mRows[row].repeats);
  return true;
}

// Whether the row and every row after it had a copy within the last second: only such a row
// takes a count, so the newest event is always in the block at the bottom, and a line that
// comes back after older rows gets a row of its own.
bool EditorConsole::IsInRecentBlock(size_t row, int64_t now) const {
  // Goes from the last row down to row itself: with 5 rows and row 3 it checks 4, then 3. The test
  // precedes the decrement, so row 0 ends the loop without wrapping.
  for (size_t below = mRows.size(); below-- > row;)
    if (now - mRows[below].lastAt >= kRepeatWindowNanoseconds) return false;
  return true;
}

void EditorConsole::AddConsoleLine(std::string_view line) {
  // The view need not end in a zero byte, and its text may hold percent signs, so it is passed as
  // an argument with its length.
  AddLog("%.*s", int(line.size()), line.data());
}

void EditorConsole::ClearLog() {
  mItems.clear();
  mRows.clear();
  // The map holds row numbers, which would point at missing rows if it outlived the lists.
  mRowOfLine.clear();
  mScrollToBottom = true;
}

void EditorConsole::SetInputLine(const char* text) {
  std::snprintf(mInputLine, sizeof mInputLine, "%s", text ? text : "");
}

bool EditorConsole::SubmitInputLine() {
  size_t length = std::strlen(mInputLine);
  while (length > 0 && (mInputLine[length - 1] == ' ' || mInputLine[length - 1] == '\t')) --length;
  mInputLine[length] = '\0';
  // A line of blanks alone is cleared without being run or entering the history.
  const bool ran = length > 0;
  if (ran) ExecCommand(mInputLine);
  // Emptied only after the command has run, because ExecCommand works on this same buffer.
  mInputLine[0] = '\0';
  return ran;
}

void EditorConsole::ExecCommand(const char* command) {
  // The echo comes first so that the answer stands below it; CLEAR then removes the echo too.
  AddLog("# %s\n", command);

  mHistoryPosition = -1;
  // An earlier copy is taken out before the command is appended, so each command is there once, in
  // its latest place and spelling. That is why one match is enough.
  for (size_t i = mHistory.size(); i-- > 0;) {
    if (EqualsIgnoringCase(mHistory[i].c_str(), command)) {
      mHistory.erase(mHistory.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  mHistory.emplace_back(command);

  if (EqualsIgnoringCase(command, "CLEAR")) {
    ClearLog();
  } else if (EqualsIgnoringCase(command, "HELP")) {
    AddLog("Commands:");
    for (const char* name : mCommands) AddLog("- %s", name);
  } else if (EqualsIgnoringCase(command, "HISTORY")) {
    const int count = int(mHistory.size());
    // Shows just the newest entries but with their true positions. HISTORY itself is among them,
    // as it was added above.
    for (int i = count > kConsoleHistoryShown ? count - kConsoleHistoryShown : 0; i < count; ++i)
      AddLog("%3d: %s\n", i, mHistory[size_t(i)].c_str());
  } else {
    AddLog("Unknown command: '%s'\n", command);
  }
}

int EditorConsole::TextEditCallback(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) CompleteWord(data);
  else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) BrowseHistory(data);
  return 0;
}

void EditorConsole::CompleteWord(ImGuiInputTextCallbackData* data) {
  // Only the text before the cursor counts as the word; what follows it stays.
  const char* wordEnd = data->Buf + data->CursorPos;
  const char* wordStart = wordEnd;
  while (wordStart > data->Buf && !IsWordSeparator(wordStart[-1])) --wordStart;
  const int wordLength = int(wordEnd - wordStart);

  std::vector<const char*> candidates;
  for (const char* name : mCommands)
    if (BeginsWithIgnoringCase(name, wordStart, wordLength)) candidates.push_back(name);

  if (candidates.empty()) {
    AddLog("No match for \"%.*s\"!\n", wordLength, wordStart);
    return;
  }
  const int wordPosition = int(wordStart - data->Buf);
  if (candidates.size() == 1) {
    // Deleting puts the cursor at the word's start and each insertion moves it on, so "cl" becomes
    // "CLEAR " with the cursor after the space.
    data->DeleteChars(wordPosition, wordLength);
    data->InsertChars(data->CursorPos, candidates[0]);
    data->InsertChars(data->CursorPos, " ");
    return;
  }
  // The shared beginning is spelled as the first candidate spells it.
  const int sharedLength = SharedBeginningLength(candidates, wordLength);
  // Zero when nothing was typed and the candidates begin differently; the line is then left alone
  // and they are just listed.
  if (sharedLength > 0) {
    data->DeleteChars(wordPosition, wordLength);
    data->InsertChars(data->CursorPos, candidates[0], candidates[0] + sharedLength);
  }
  AddLog("Possible matches:\n");
  for (const char* candidate : candidates) AddLog("- %s\n", candidate);
}

void EditorConsole::BrowseHistory(ImGuiInputTextCallbackData* data) {
  const int previousPosition = mHistoryPosition;
  const int count = int(mHistory.size());
  if (data->EventKey == ImGuiKey_UpArrow) {
    // Up begins at the newest entry. With an empty history this gives -1 again, and the check
    // below leaves the line as it is.
    if (mHistoryPosition == -1) mHistoryPosition = count - 1;
    else if (mHistoryPosition > 0) --mHistoryPosition;
  } else if (data->EventKey == ImGuiKey_DownArrow) {
    // The position moves only while browsing; going past the newest entry returns it to -1, which
    // leaves the input line empty.
    if (mHistoryPosition != -1 && ++mHistoryPosition >= count) mHistoryPosition = -1;
  }
  if (previousPosition == mHistoryPosition) return;
  data->DeleteChars(0, data->BufTextLen);
  if (mHistoryPosition >= 0) data->InsertChars(0, mHistory[size_t(mHistoryPosition)].c_str());
}

void EditorConsole::Draw(float windowWidth, float windowHeight) {
  ImGui::SetNextWindowSize(ImVec2(windowWidth * 0.7f, windowHeight * 0.3f - 18.0f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse;
  if (!ImGui::Begin("ORXConsole", nullptr, flags)) {
    // End is required even when Begin returned false.
    ImGui::End();
    return;
  }

  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
  gConsoleFilter.Draw("Filter (\"error\")", 180.0f);
  ImGui::PopStyleVar();
  ImGui::Separator();

  DrawLines();
  ImGui::Separator();
  DrawInputLine();

  ImGui::Separator();
  // The lines are already drawn by now, so the copy happens in the next frame, after which this
  // button resets the request.
  mCopyRequested = ImGui::SmallButton("Copy");
  ImGui::SameLine();
  if (ImGui::SmallButton("Scroll to bottom")) mScrollToBottom = true;
  ImGui::End();
}

void EditorConsole::DrawLines() {
  // Everything under the line list: separator, input row, separator, button row. Reserving
  // only the input row would push the buttons below the window's edge.
  const ImGuiStyle& style = ImGui::GetStyle();
  const float footerHeight =
      3.0f * style.ItemSpacing.y + ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeight();
  ImGui::BeginChild("ScrollingRegion", ImVec2(0.0f, -footerHeight), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  if (ImGui::BeginPopupContextWindow()) {
    // Done before the loop below, so the rows are not removed while they are being walked.
    if (ImGui::Selectable("Clear")) ClearLog();
    ImGui::EndPopup();
  }

  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(4.0f, 1.0f));
  // Captures the text drawn until LogFinish, so only lines that pass the filter reach the
  // clipboard.
  if (mCopyRequested) ImGui::LogToClipboard();
  const ImVec4 textColour = style.Colors[ImGuiCol_Text];
  for (const std::string& item : mItems) {
    const char* line = item.c_str();
    if (!gConsoleFilter.PassFilter(line)) continue;
    ImGui::PushStyleColor(ImGuiCol_Text, ConsoleLineColour(line, textColour));
    ImGui::TextUnformatted(line, line + item.size());
    ImGui::PopStyleColor();
  }
  if (mCopyRequested) ImGui::LogFinish();
  ImGui::PopStyleVar();

  // Must follow the last line, as it scrolls to the current drawing position. The request is then
  // dropped, so the user can scroll back up.
  if (mScrollToBottom) ImGui::SetScrollHereY(1.0f);
  mScrollToBottom = false;
  ImGui::EndChild();
}

void EditorConsole::DrawInputLine() {
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                    ImGuiInputTextFlags_CallbackCompletion |
                                    ImGuiInputTextFlags_CallbackHistory;
  bool reclaimFocus = false;
  if (ImGui::InputText("Input", mInputLine, sizeof mInputLine, flags, &TextEditCallbackStub, this)) {
    SubmitInputLine();
    reclaimFocus = true;
  }
  ImGui::SetItemDefaultFocus();
  // Enter takes the focus from the field; -1 means the item before this point, so no other widget
  // may be added between them.
  if (reclaimFocus) ImGui::SetKeyboardFocusHere(-1);
}

}  // namespace Framework
