/*
 * Tests the editor's console from its command handling up to its drawn window. The first tests
 * call the console directly and compare its list of lines, its history and its history position;
 * the completion and history tests hand it the callback data Dear ImGui would pass. One fixture
 * then opens a real session log to see that console lines reach it, and another draws the console
 * in a bare Dear ImGui context and drives it with mouse and key state. Adding a line also advances
 * the global session log counter, so the test of that counter compares against a value taken
 * beforehand.
 */
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Logger.h"
#include "editor/EditorConsole.h"
#include "support/BareImGui.h"

namespace Framework {
namespace {

using Lines = std::vector<std::string>;

// The lines added after the first `from` lines.
Lines LinesFrom(const EditorConsole& console, size_t from) {
  // `from` must not exceed the present number of lines. After a clear the old count can be too
  // large, so tests that clear the console read Items() directly.
  const Lines& items = console.Items();
  return Lines(items.begin() + std::ptrdiff_t(from), items.end());
}

// Runs a command and returns the lines it added, echo included.
Lines LinesOf(EditorConsole& console, const char* command) {
  // Taken before the command runs, so the echo line is part of the result.
  const size_t before = console.Items().size();
  console.ExecCommand(command);
  return LinesFrom(console, before);
}

// The order of the commands matters: help and the list of possible matches print them in this
// order.
TEST(EditorConsole, StartsWithTheOnlineLineAndThreeCommands) {
  EditorConsole console;
  EXPECT_EQ(console.Items(), Lines({"ORXConsole Online."}));
  ASSERT_EQ(console.Commands().size(), 3u);
  EXPECT_STREQ(console.Commands()[0], "HELP");
  EXPECT_STREQ(console.Commands()[1], "HISTORY");
  EXPECT_STREQ(console.Commands()[2], "CLEAR");
  EXPECT_TRUE(console.History().empty());
  EXPECT_EQ(console.HistoryPosition(), -1);
  EXPECT_STREQ(console.InputLine(), "");
}

// The command matches in any case, but the echo keeps the spelling that was typed.
TEST(EditorConsole, HelpIsRecognisedInAnyCase) {
  for (const char* spelling : {"HELP", "help", "hElP"}) {
    EditorConsole console;
    EXPECT_EQ(LinesOf(console, spelling),
              Lines({std::string("# ") + spelling + "\n", "Commands:", "- HELP", "- HISTORY", "- CLEAR"}))
        << spelling;
  }
}

// The whole word has to match: neither a longer word nor the beginning of a command will do.
// Unknown commands still enter the history.
TEST(EditorConsole, UnknownCommandsQuoteTheWholeWord) {
  EditorConsole console;
  EXPECT_EQ(LinesOf(console, "HELPX"), Lines({"# HELPX\n", "Unknown command: 'HELPX'\n"}));
  EXPECT_EQ(LinesOf(console, "hel"), Lines({"# hel\n", "Unknown command: 'hel'\n"}));
  EXPECT_EQ(console.History(), Lines({"HELPX", "hel"}));
}

TEST(EditorConsole, ClearEmptiesTheLinesButKeepsTheHistory) {
  EditorConsole console;
  console.AddLog("a line");
  console.ExecCommand("Clear");
  // The echo "# Clear" is gone too, since the command empties the list after it was echoed.
  EXPECT_TRUE(console.Items().empty());
  EXPECT_EQ(console.History(), Lines({"Clear"}));
  console.AddLog("after");
  EXPECT_EQ(console.Items(), Lines({"after"}));
}

// The comparison ignores case: "HELP" removes the earlier "help" and goes to the end in its new
// spelling.
TEST(EditorConsole, RepeatedCommandKeepsOneHistoryEntryAtTheNewestPlace) {
  EditorConsole console;
  console.ExecCommand("help");
  console.ExecCommand("history");
  console.ExecCommand("other");
  console.ExecCommand("HELP");
  EXPECT_EQ(console.History(), Lines({"history", "other", "HELP"}));
  EXPECT_EQ(console.HistoryPosition(), -1);
}

// A command enters the history before it runs, which is why HISTORY lists itself.
TEST(EditorConsole, HistoryListsTheLastTenWithRightAlignedNumbers) {
  EditorConsole console;
  console.ExecCommand("first");
  console.ExecCommand("second");
  EXPECT_EQ(LinesOf(console, "HISTORY"),
            Lines({"# HISTORY\n", "  0: first\n", "  1: second\n", "  2: HISTORY\n"}));

  EditorConsole longConsole;
  for (int i = 0; i < 14; ++i) longConsole.ExecCommand(("c" + std::to_string(i)).c_str());
  Lines expected = {"# history\n"};
  // Fourteen commands and "history" itself make 15 entries, so the last ten are numbers 5 to 14.
  for (int i = 5; i < 14; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%3d: c%d\n", i, i);
    expected.push_back(line);
  }
  expected.push_back(" 14: history\n");
  EXPECT_EQ(LinesOf(longConsole, "history"), expected);
}

TEST(EditorConsole, LongTextIsCutAt1023Characters) {
  EditorConsole console;
  const std::string longText(2000, 'x');
  console.AddLog("%s", longText.c_str());
  EXPECT_EQ(console.Items().back(), longText.substr(0, 1023));
  // Text of exactly 1023 characters must come through whole.
  console.AddLog("%s", std::string(1023, 'y').c_str());
  EXPECT_EQ(console.Items().back().size(), 1023u);
}

// Lines that come every frame (a camera's direction, an agent's line-of-sight check) keep one
// row each with a count, so the user's own lines stay in sight; after a second of quiet a line
// gets a row of its own again.
TEST(EditorConsole, LinesRepeatedWithinASecondAreCountedOnTheirRow) {
  // Declared before the console so that it outlives it.
  Platform::ManualClock clock(5'000'000'000);
  EditorConsole console;
  console.SetClock(clock);
  const int64_t frame = 16'666'667;
  // The two texts alternate, 30 copies of each. The first copy makes the row and the other 29 are
  // counted, although another line always comes between.
  for (int i = 0; i < 60; ++i) {
    console.AddLog("Agent Crate %d", 1 + i % 2);
    clock.Advance(frame);
  }
  console.AddLog("[LOADED] Level1.xml has been loaded.");
  EXPECT_EQ(console.Items(), Lines({"ORXConsole Online.", "Agent Crate 1 (repeated 29 times)",
                                    "Agent Crate 2 (repeated 29 times)", "[LOADED] Level1.xml has been loaded."}));

  // A copy within a second of the latest one still counts, however long the line has repeated.
  clock.Advance(900'000'000);
  // The previous copy came at i = 58, two frames before the loop ended, so about 0.93 seconds have
  // passed: still a repeat.
  console.AddLog("Agent Crate 1");
  EXPECT_EQ(console.Items()[1], "Agent Crate 1 (repeated 30 times)");
  // Exactly one second is already too long, so the next copy starts a new row.
  clock.Advance(1'000'000'000);
  console.AddLog("Agent Crate 1");
  console.AddLog("Agent Crate 1\n");  // another text: its own row
  EXPECT_EQ(LinesFrom(console, 4), Lines({"Agent Crate 1", "Agent Crate 1\n"}));
  console.AddLog("Agent Crate 1\n");
  // The count goes in front of the line feed, and a single repeat reads "1 time".
  EXPECT_EQ(console.Items().back(), "Agent Crate 1 (repeated 1 time)\n");

  console.ClearLog();
  // The time has not moved since the last copy, so this shows that clearing also forgets which
  // lines can be counted.
  console.AddLog("Agent Crate 1");
  EXPECT_EQ(console.Items(), Lines({"Agent Crate 1"}));
}

TEST(EditorConsole, SubmittingTrimsTrailingBlanksAndSkipsBlankLines) {
  EditorConsole console;
  console.SetInputLine("help  \t ");
  EXPECT_TRUE(console.SubmitInputLine());
  EXPECT_STREQ(console.InputLine(), "");
  EXPECT_EQ(console.History(), Lines({"help"}));
  EXPECT_EQ(console.Items()[1], "# help\n");

  const size_t lineCount = console.Items().size();
  // A line of blanks is emptied and refused, with no echo and no history entry.
  console.SetInputLine("   ");
  EXPECT_FALSE(console.SubmitInputLine());
  EXPECT_STREQ(console.InputLine(), "");
  EXPECT_EQ(console.Items().size(), lineCount);
  EXPECT_EQ(console.History().size(), 1u);
}

struct ColourCase {
  const char* line;
  ImVec4 colour;
};

// "First" means the order in which the tags are tried, not their place in the line: error, then a
// leading "# ", then the others. So "[CREATE] then [ERROR]" gets the error colour, and "[DELETE]
// [CREATE]" the create colour.
TEST(EditorConsole, LineColourFollowsTheFirstMatchingTag) {
  const ImVec4 text(0.5f, 0.5f, 0.5f, 1.0f);
  const ImVec4 error(1.0f, 0.4f, 0.4f, 1.0f);
  const ImVec4 echo(1.0f, 0.78f, 0.58f, 1.0f);
  const ImVec4 create(0.4f, 1.0f, 0.4f, 1.0f);
  const ColourCase cases[] = {
      {"[ERROR] missing file", error},
      {"[CREATE] then [ERROR]", error},
      {"# [ERROR] echo", error},
      {"# help\n", echo},
      {"# [CREATE] echoed", echo},
      {"#no blank", text},
      {"see # here", text},
      {"[CREATE] Box", create},
      {"[DELETE] Box", ImVec4(1.0f, 1.0f, 0.4f, 1.0f)},
      {"[DELETE] [CREATE]", create},
      {"[ADDED] Sprite", ImVec4(0.121f, 0.584f, 1.0f, 1.0f)},
      {"[REMOVED] Sprite", ImVec4(1.0f, 0.513f, 0.16f, 1.0f)},
      {"[REMOVED] [ADDED]", ImVec4(0.121f, 0.584f, 1.0f, 1.0f)},
      {"[create] lower case", text},
      {"", text},
  };
  for (const ColourCase& c : cases) {
    // The second argument is the colour for a line that matches no tag.
    const ImVec4 got = ConsoleLineColour(c.line, text);
    EXPECT_FLOAT_EQ(got.x, c.colour.x) << c.line;
    EXPECT_FLOAT_EQ(got.y, c.colour.y) << c.line;
    EXPECT_FLOAT_EQ(got.z, c.colour.z) << c.line;
    EXPECT_FLOAT_EQ(got.w, c.colour.w) << c.line;
  }
}

// The input line's callback data as Dear ImGui hands it over, over a 256-byte buffer.
struct InputEvent {
  // data.Buf points into this same object, so an InputEvent must not be copied: the copy would
  // still edit the first one's buffer.
  char buffer[kConsoleInputSize] = {};
  ImGuiInputTextCallbackData data;

  InputEvent(EditorConsole& console, const char* text, ImGuiInputTextFlags event, ImGuiKey key) {
    std::snprintf(buffer, sizeof buffer, "%s", text);
    data.EventFlag = event;
    data.EventKey = key;
    data.UserData = &console;
    data.Buf = buffer;
    data.BufSize = int(sizeof buffer);
    data.BufTextLen = int(std::strlen(buffer));
    // The cursor starts at the end of the text, and equal selection ends mean that nothing is
    // selected.
    data.CursorPos = data.SelectionStart = data.SelectionEnd = data.BufTextLen;
  }
};

std::string PressTab(EditorConsole& console, const char* text) {
  InputEvent tab(console, text, ImGuiInputTextFlags_CallbackCompletion, ImGuiKey_Tab);
  console.TextEditCallback(&tab.data);
  // The callback edits the buffer in place, so the stored length has to follow the text.
  EXPECT_EQ(tab.data.BufTextLen, int(std::strlen(tab.buffer)));
  return tab.buffer;
}

// Several matches extend the word to their common beginning and are listed: "h" becomes "H",
// shared by HELP and HISTORY. A single match is written out with a blank after it and adds no
// line. With no match the text stays as it was, and a line reports the word.
TEST(EditorConsole, TabCompletesTheWordBeforeTheCursor) {
  EditorConsole console;
  size_t before = console.Items().size();
  EXPECT_EQ(PressTab(console, "h"), "H");
  EXPECT_EQ(LinesFrom(console, before), Lines({"Possible matches:\n", "- HELP\n", "- HISTORY\n"}));

  before = console.Items().size();
  EXPECT_EQ(PressTab(console, "he"), "HELP ");
  EXPECT_EQ(PressTab(console, "hIsT"), "HISTORY ");
  EXPECT_EQ(PressTab(console, "say, cl"), "say, CLEAR ");
  // The literal holds a tab followed by "he", so this covers a tab as the start of a word.
  EXPECT_EQ(PressTab(console, "a;\the"), "a;\tHELP ");
  EXPECT_EQ(console.Items().size(), before);

  EXPECT_EQ(PressTab(console, "helpx"), "helpx");
  EXPECT_EQ(console.Items().back(), "No match for \"helpx\"!\n");
  EXPECT_EQ(PressTab(console, "help q"), "help q");
  EXPECT_EQ(console.Items().back(), "No match for \"q\"!\n");
}

// The cursor follows a blank, so the word is empty and matches all three commands. They share no
// first letter, so the text does not change.
TEST(EditorConsole, TabOnAnEmptyWordListsEveryCommand) {
  EditorConsole console;
  const size_t before = console.Items().size();
  EXPECT_EQ(PressTab(console, "run "), "run ");
  EXPECT_EQ(LinesFrom(console, before),
            Lines({"Possible matches:\n", "- HELP\n", "- HISTORY\n", "- CLEAR\n"}));
}

TEST(EditorConsole, TabCompletesOnlyUpToTheCursor) {
  EditorConsole console;
  InputEvent tab(console, "he tail", ImGuiInputTextFlags_CallbackCompletion, ImGuiKey_Tab);
  tab.data.CursorPos = tab.data.SelectionStart = tab.data.SelectionEnd = 2;
  console.TextEditCallback(&tab.data);
  // One of the two blanks comes from the completion, the other was already in front of "tail". The
  // cursor ends after the inserted "HELP ", at 5.
  EXPECT_STREQ(tab.buffer, "HELP  tail");
  EXPECT_EQ(tab.data.CursorPos, 5);
}

std::string PressArrow(EditorConsole& console, const char* text, ImGuiKey key) {
  InputEvent arrow(console, text, ImGuiInputTextFlags_CallbackHistory, key);
  console.TextEditCallback(&arrow.data);
  return arrow.buffer;
}

// Position -1 means that no entry is being browsed; otherwise it is an index into the history,
// with the newest entry last. Down past the newest entry empties the line and returns to -1, and
// does not bring back the text typed before.
TEST(EditorConsole, UpAndDownBrowseTheHistory) {
  EditorConsole console;
  EXPECT_EQ(PressArrow(console, "typed", ImGuiKey_UpArrow), "typed");
  EXPECT_EQ(PressArrow(console, "typed", ImGuiKey_DownArrow), "typed");
  EXPECT_EQ(console.HistoryPosition(), -1);

  for (const char* command : {"one", "two", "three"}) console.ExecCommand(command);
  std::string line = "typed";
  const struct {
    ImGuiKey key;
    const char* line;
    int position;
  } steps[] = {
      {ImGuiKey_UpArrow, "three", 2}, {ImGuiKey_UpArrow, "two", 1},     {ImGuiKey_UpArrow, "one", 0},
      {ImGuiKey_DownArrow, "two", 1}, {ImGuiKey_DownArrow, "three", 2}, {ImGuiKey_DownArrow, "", -1},
      {ImGuiKey_DownArrow, "", -1},   {ImGuiKey_UpArrow, "three", 2},
  };
  for (const auto& step : steps) {
    // The result becomes the text for the next key, as it would in the real input line.
    line = PressArrow(console, line.c_str(), step.key);
    EXPECT_EQ(line, step.line);
    EXPECT_EQ(console.HistoryPosition(), step.position);
  }
  // At the oldest entry Up changes nothing, not even an edited line.
  PressArrow(console, "", ImGuiKey_UpArrow);
  // The steps ended at position 2, so two presses of Up reach 0, the oldest entry.
  PressArrow(console, "", ImGuiKey_UpArrow);
  EXPECT_EQ(console.HistoryPosition(), 0);
  EXPECT_EQ(PressArrow(console, "edited", ImGuiKey_UpArrow), "edited");

  console.ExecCommand("four");
  EXPECT_EQ(console.HistoryPosition(), -1);
}

TEST(EditorConsole, EveryLineCountsOneSessionLogLine) {
  const uint64_t before = gLogLineCounter;
  EditorConsole console;
  EXPECT_EQ(gLogLineCounter, before + 1);
  console.ExecCommand("help");  // echo, "Commands:" and three names
  // One line from the constructor and five from help make 6.
  EXPECT_EQ(gLogLineCounter, before + 6);
}

// A file that cannot be opened gives an empty string, so a missing log fails the searches made in
// its text.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A session log in a scratch folder; the working folder is switched there too because closing
// the log copies it to LatestLog.txt in the working folder.
class SessionLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    mFolder = std::filesystem::temp_directory_path() /
              ("orx_console_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(mFolder);
    mPreviousFolder = std::filesystem::current_path();
    std::filesystem::current_path(mFolder);
    // Copied into a string, because the pointer from getenv may become invalid once setenv changes
    // the variable.
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR")) mPreviousDocuments = documents;
    ::setenv("XDG_DOCUMENTS_DIR", mFolder.c_str(), 1);
    ASSERT_TRUE(mLogger.Open());
    gLogger = &mLogger;
  }
  // The order matters: the global pointer is cleared before its logger closes, the log closes
  // while the scratch folder is still the working folder, and the folder is removed after the
  // process has left it.
  void TearDown() override {
    gLogger = nullptr;
    mLogger.Close();
    if (mPreviousDocuments.empty()) ::unsetenv("XDG_DOCUMENTS_DIR");
    else ::setenv("XDG_DOCUMENTS_DIR", mPreviousDocuments.c_str(), 1);
    std::filesystem::current_path(mPreviousFolder);
    std::filesystem::remove_all(mFolder);
  }

  std::filesystem::path mFolder;
  std::filesystem::path mPreviousFolder;
  std::string mPreviousDocuments;
  Logger mLogger;
};

TEST_F(SessionLogFixture, EveryConsoleLineGoesToTheSessionLog) {
  EditorConsole console;
  console.AddLog("[CREATE] %s %d", "Box", 3);
  console.ExecCommand("nope");
  // The log is still open here, so its lines must have reached the file without waiting for close.
  const std::string log = ReadFile(mLogger.Path());

  // The final # begins the next line's prefix, so a message without a line feed of its own leaves
  // no empty line.
  EXPECT_NE(log.find(" : <From Editor Console> ORXConsole Online.\n#"), std::string::npos) << log;
  EXPECT_NE(log.find(" : <From Editor Console> [CREATE] Box 3\n#"), std::string::npos) << log;
  // A line that ends in a line feed leaves an empty line in the log.
  EXPECT_NE(log.find(" : <From Editor Console> # nope\n\n#"), std::string::npos) << log;
  EXPECT_NE(log.find(" : <From Editor Console> Unknown command: 'nope'\n\n"), std::string::npos) << log;
}

// A bare Dear ImGui context: no renderer, a built font atlas, key indices of our own.
class ConsoleDrawFixture : public ::testing::Test {
 protected:
  static constexpr float kWindowWidth = 1280.0f;
  static constexpr float kWindowHeight = 720.0f;
  // Indices into KeysDown; SetUp maps Dear ImGui's own keys to them.
  enum Key { kKeyTab = 1, kKeyEnter, kKeyUp, kKeyDown };

  void SetUp() override {
    ImGuiIO& io = OrxTest::CreateBareImGuiContext(kWindowWidth, kWindowHeight);
    io.KeyMap[ImGuiKey_Tab] = kKeyTab;
    io.KeyMap[ImGuiKey_Enter] = kKeyEnter;
    io.KeyMap[ImGuiKey_UpArrow] = kKeyUp;
    io.KeyMap[ImGuiKey_DownArrow] = kKeyDown;
  }
  void TearDown() override { ImGui::DestroyContext(); }

  // The position has to be set between NewFrame and Draw, since it applies to the next window
  // begun.
  void Frame() {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    mConsole.Draw(kWindowWidth, kWindowHeight);
    ImGui::Render();
  }
  // Press and release of the left button at a point, one frame each.
  void Click(ImVec2 point) {
    ImGuiIO& io = ImGui::GetIO();
    // The cursor gets a frame of its own, so the widget under it is known before the button goes
    // down.
    io.MousePos = point;
    Frame();
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frame();
  }
  void Press(Key key) {
    ImGui::GetIO().KeysDown[key] = true;
    Frame();
    // Without a frame with the key up, a second press of the same key would count as holding it.
    ImGui::GetIO().KeysDown[key] = false;
    Frame();
  }
  void Type(const char* text) {
    ImGui::GetIO().AddInputCharactersUTF8(text);
    Frame();
  }

  // Null until the console has been drawn once.
  ImGuiWindow* ConsoleWindow() const { return ImGui::FindWindowByName("ORXConsole"); }
  // Finds the scrolling list by its parent, as a child window's full name is made up by Dear
  // ImGui. The two points below read its position, so draw a frame before asking for them.
  ImGuiWindow* LineRegion() const {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
      if (window->ParentWindow == ConsoleWindow() && (window->Flags & ImGuiWindowFlags_ChildWindow))
        return window;
    return nullptr;
  }
  // Under the line region: separator, input row, separator, then the button row.
  ImVec2 InputPoint() const {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiWindow* region = LineRegion();
    // Two item spacings lie above the input row, one on each side of the separator; half a frame
    // height then reaches its middle.
    return ImVec2(region->Pos.x + 20.0f, region->Pos.y + region->Size.y + 2.0f * style.ItemSpacing.y +
                                             ImGui::GetFrameHeight() * 0.5f);
  }
  ImVec2 CopyButtonPoint() const {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImGuiWindow* region = LineRegion();
    // Two separators now lie in between, hence four spacings and the full input row. The button is
    // as high as the font, so half the font size reaches its middle.
    return ImVec2(region->Pos.x + 8.0f, region->Pos.y + region->Size.y + 4.0f * style.ItemSpacing.y +
                                            ImGui::GetFrameHeight() + ImGui::GetFontSize() * 0.5f);
  }

  EditorConsole mConsole;
};

TEST_F(ConsoleDrawFixture, DrawsAFixedSizeWindowFromTheEditorWindowSize) {
  Frame();
  Frame();
  ImGuiWindow* window = ConsoleWindow();
  ASSERT_NE(window, nullptr);
  // For the 1280 by 720 window this gives 896 by 198.
  EXPECT_FLOAT_EQ(window->Size.x, kWindowWidth * 0.7f);
  EXPECT_FLOAT_EQ(window->Size.y, kWindowHeight * 0.3f - 18.0f);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoTitleBar);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoResize);
  EXPECT_TRUE(window->Flags & ImGuiWindowFlags_NoScrollbar);
  ASSERT_NE(LineRegion(), nullptr);
  EXPECT_TRUE(LineRegion()->Flags & ImGuiWindowFlags_HorizontalScrollbar);
}

TEST_F(ConsoleDrawFixture, ManyLinesDrawAndTheButtonsStayInsideTheWindow) {
  for (int i = 0; i < 500; ++i) mConsole.AddLog("[ERROR] line %d", i);
  Frame();
  // Dear ImGui works out the scroll range from the content of the frame before, so the new lines
  // need a second frame to be scrolled to.
  Frame();
  const ImGuiWindow* window = ConsoleWindow();
  const ImVec2 button = CopyButtonPoint();
  EXPECT_LT(button.y + ImGui::GetFontSize() * 0.5f, window->Pos.y + window->Size.y);
  // The region was scrolled to its end for the new lines.
  EXPECT_GT(LineRegion()->Scroll.y, 0.0f);
  EXPECT_FLOAT_EQ(LineRegion()->Scroll.y, LineRegion()->ScrollMax.y);
}

TEST_F(ConsoleDrawFixture, CopyButtonPutsTheShownLinesOnTheClipboard) {
  mConsole.AddLog("[CREATE] Box");
  Frame();
  // Emptied first, so that text found later must come from the click.
  ImGui::SetClipboardText("");
  Click(CopyButtonPoint());
  Frame();  // the draw after the click copies
  const std::string clipboard = ImGui::GetClipboardText();
  EXPECT_NE(clipboard.find("ORXConsole Online."), std::string::npos) << clipboard;
  EXPECT_NE(clipboard.find("[CREATE] Box"), std::string::npos) << clipboard;
}

TEST_F(ConsoleDrawFixture, TypedCommandRunsOnEnterAndTheInputKeepsFocus) {
  // InputPoint needs the line region, which exists after the first draw.
  Frame();
  Click(InputPoint());
  Type("he");
  Press(kKeyTab);
  EXPECT_STREQ(mConsole.InputLine(), "HELP ");
  Press(kKeyEnter);
  // Completion left "HELP " with a blank, which is trimmed before the command is stored.
  EXPECT_EQ(mConsole.History(), Lines({"HELP"}));
  EXPECT_EQ(mConsole.Items()[1], "# HELP\n");
  EXPECT_STREQ(mConsole.InputLine(), "");

  // Typed without another click, so it arrives only if the input line kept the keyboard after
  // Enter.
  Type("x");
  EXPECT_STREQ(mConsole.InputLine(), "x");
  Press(kKeyUp);
  EXPECT_STREQ(mConsole.InputLine(), "HELP");
}

}  // namespace
}  // namespace Framework
