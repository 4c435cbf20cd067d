/*
 * Checks the translation of SDL events into Windows-style messages, from hand-built events and
 * from events injected into SDL's queue. Small builders fill just the event fields a case needs,
 * Translate runs the translator, and the results are compared by number, order and payload. A
 * TranslationContext holds what one event leaves for the next, so tests about a single event take
 * a fresh one while the long table and the queue fixture keep theirs. Text input is checked apart,
 * down to malformed UTF-8 and a field with no terminator.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/EventTranslation.h"
#include "platform/InjectedEvents.h"
#include "platform/VirtualKeys.h"

using namespace Platform;

namespace {

// The modifier field stays zero, so a row such as Alt+X can become a system key only if the
// context remembers the earlier Alt press.
SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  return event;
}
SDL_Event KeyDown(SDL_Keycode sym, bool repeat = false) { return Key(SDL_KEYDOWN, sym, repeat); }
SDL_Event KeyUp(SDL_Keycode sym) { return Key(SDL_KEYUP, sym); }

SDL_Event Motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// Just the vertical amount is set. A y of 0 is what a purely horizontal turn reports here, and it
// has to produce no message.
SDL_Event Wheel(int y, bool flipped = false) {
  SDL_Event event{};
  event.type = SDL_MOUSEWHEEL;
  event.wheel.y = y;
  event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return event;
}

// data1 and data2 hold width and height for a size change, but x and y for a move.
SDL_Event Window(Uint8 windowEvent, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = windowEvent;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

SDL_Event OfType(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

// The event borrows the name. The hand-built events point at static arrays or a std::string, so
// they must not go through SDL_free as queued drops do.
SDL_Event Drop(Uint32 type, char* file = nullptr) {
  SDL_Event event{};
  event.type = type;
  event.drop.file = file;
  return event;
}

// Fields left out of a row are still compared: {WM_QUIT} also demands zero wParam, zero lParam and
// no dropped path.
struct Expected {
  uint32_t message;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  const char* droppedPath = nullptr;
};

// An empty message list is a real expectation: the event has to be swallowed.
struct Step {
  const char* what;
  SDL_Event event;
  std::vector<Expected> messages;
};

// The copies are shallow. A droppedPath still points at the event's string, and the lParam of a
// move message at context.windowPosition, so the event's string and the context have to outlive
// the returned vector.
std::vector<TranslatedMessage> Translate(const SDL_Event& event, TranslationContext& context) {
  TranslatedMessage out[kMaxMessagesPerEvent];
  const int count = TranslateEvent(event, context, out);
  EXPECT_GE(count, 0);
  EXPECT_LE(count, kMaxMessagesPerEvent);
  return std::vector<TranslatedMessage>(out, out + count);
}

void ExpectMessages(const Step& step, const std::vector<TranslatedMessage>& actual) {
  SCOPED_TRACE(step.what);
  // The size check stops this helper before it could index past the shorter list. Being an ASSERT
  // inside a function, it ends only this call, so the caller goes on to the next row.
  ASSERT_EQ(actual.size(), step.messages.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].message, step.messages[i].message) << "message " << i;
    EXPECT_EQ(actual[i].wParam, step.messages[i].wParam) << "message " << i;
    EXPECT_EQ(actual[i].lParam, step.messages[i].lParam) << "message " << i;
    // Paths are compared by content here, not by address. A row without a path requires a null
    // pointer, which catches a name left over from an earlier drop.
    if (step.messages[i].droppedPath) {
      ASSERT_NE(actual[i].droppedPath, nullptr);
      EXPECT_STREQ(actual[i].droppedPath, step.messages[i].droppedPath);
    } else {
      EXPECT_EQ(actual[i].droppedPath, nullptr);
    }
  }
}

// The starting size has to differ from the table's first size change, 800 by 600, because a change
// to the size already held gives no message.
TranslationContext WindowedContext() {
  TranslationContext context;
  context.clientWidth = 1366;
  context.clientHeight = 768;
  return context;
}

// These are writable arrays because SDL's drop.file is a plain char pointer, to which a string
// literal does not convert.
char gFirstFile[] = "/tmp/drop/first.xml";
char gSecondFile[] = "/tmp/drop/second.xml";
char gThirdFile[] = "/tmp/drop/third.xml";
char gLoneFile[] = "/tmp/drop/lone.xml";
char gOtherLoneFile[] = "/tmp/drop/other lone.xml";

}  // namespace

// One context runs through the whole table, so Alt, the client size, the cursor and drop
// groups carry over from row to row as they would in a real session.
TEST(EventTranslation, TurnsEachEventIntoItsWindowMessages) {
  // Wheel rows carry 120 per notch in the high word: 1 gives 0x0078, -2 gives -240 or 0xFF10, and
  // 1000 would give 120000, so it is held at 32767 or 0x7FFF. Their point is that of the last
  // motion or recognised button, hence (5, 6) after the ignored side button at (7, 8). A key's
  // release follows its press: W pressed before Alt ends as WM_KEYUP, X pressed under Alt as
  // WM_SYSKEYUP. Losing focus forgets a held Alt, so Q is then a plain key.
  const std::vector<Step> steps = {
      {"letter down", KeyDown(SDLK_a), {{WM_KEYDOWN, 'A'}}},
      {"letter auto-repeat", KeyDown(SDLK_a, true), {{WM_KEYDOWN, 'A', KEY_PREVIOUSLY_DOWN}}},
      {"letter up", KeyUp(SDLK_a), {{WM_KEYUP, 'A'}}},
      {"keypad enter", KeyDown(SDLK_KP_ENTER), {{WM_KEYDOWN, uint64_t(VK_RETURN)}}},
      {"keypad enter up", KeyUp(SDLK_KP_ENTER), {{WM_KEYUP, uint64_t(VK_RETURN)}}},
      {"key without a code", KeyDown(SDLK_VOLUMEUP), {}},
      {"key without a code up", KeyUp(SDLK_VOLUMEUP), {}},
      {"F10 is a system key", KeyDown(SDLK_F10), {{WM_SYSKEYDOWN, uint64_t(VK_F10)}}},
      {"F10 up", KeyUp(SDLK_F10), {{WM_SYSKEYUP, uint64_t(VK_F10)}}},
      {"Alt down", KeyDown(SDLK_LALT), {{WM_SYSKEYDOWN, uint64_t(VK_MENU)}}},
      {"Alt+X", KeyDown(SDLK_x), {{WM_SYSKEYDOWN, 'X'}}},
      {"Alt+X repeat", KeyDown(SDLK_x, true), {{WM_SYSKEYDOWN, 'X', KEY_PREVIOUSLY_DOWN}}},
      {"Alt+X up", KeyUp(SDLK_x), {{WM_SYSKEYUP, 'X'}}},
      {"Alt up", KeyUp(SDLK_LALT), {{WM_SYSKEYUP, uint64_t(VK_MENU)}}},
      {"X after Alt", KeyDown(SDLK_x), {{WM_KEYDOWN, 'X'}}},
      {"X after Alt up", KeyUp(SDLK_x), {{WM_KEYUP, 'X'}}},
      {"W down", KeyDown(SDLK_w), {{WM_KEYDOWN, 'W'}}},
      {"right Alt while W is held", KeyDown(SDLK_RALT), {{WM_SYSKEYDOWN, uint64_t(VK_MENU)}}},
      {"W released under Alt is still a plain release", KeyUp(SDLK_w), {{WM_KEYUP, 'W'}}},
      {"right Alt up", KeyUp(SDLK_RALT), {{WM_SYSKEYUP, uint64_t(VK_MENU)}}},

      {"motion", Motion(100, 200), {{WM_MOUSEMOVE, 0, PackLowHigh(100, 200)}}},
      {"wheel up", Wheel(1), {{WM_MOUSEWHEEL, 0x00780000u, PackLowHigh(100, 200)}}},
      {"wheel down two notches", Wheel(-2), {{WM_MOUSEWHEEL, 0xFF100000u, PackLowHigh(100, 200)}}},
      {"flipped wheel up", Wheel(1, true), {{WM_MOUSEWHEEL, 0xFF880000u, PackLowHigh(100, 200)}}},
      {"flipped wheel down", Wheel(-1, true), {{WM_MOUSEWHEEL, 0x00780000u, PackLowHigh(100, 200)}}},
      {"huge wheel turn stays in 16 bits", Wheel(1000), {{WM_MOUSEWHEEL, 0x7FFF0000u, PackLowHigh(100, 200)}}},
      {"horizontal-only wheel", Wheel(0), {}},
      {"left down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), {{WM_LBUTTONDOWN, 0, PackLowHigh(10, 20)}}},
      {"left up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 11, 21), {{WM_LBUTTONUP, 0, PackLowHigh(11, 21)}}},
      {"right down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40), {{WM_RBUTTONDOWN, 0, PackLowHigh(30, 40)}}},
      {"right up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 30, 40), {{WM_RBUTTONUP, 0, PackLowHigh(30, 40)}}},
      {"middle down", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 6), {{WM_MBUTTONDOWN, 0, PackLowHigh(5, 6)}}},
      {"middle up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 5, 6), {{WM_MBUTTONUP, 0, PackLowHigh(5, 6)}}},
      {"side button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 7, 8), {}},
      {"wheel at the last button point", Wheel(1), {{WM_MOUSEWHEEL, 0x00780000u, PackLowHigh(5, 6)}}},

      {"focus lost", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATE, WA_INACTIVE}}},
      {"focus gained", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE}}},
      {"Alt down before Alt-Tab", KeyDown(SDLK_LALT), {{WM_SYSKEYDOWN, uint64_t(VK_MENU)}}},
      {"focus lost with Alt held", Window(SDL_WINDOWEVENT_FOCUS_LOST), {{WM_ACTIVATE, WA_INACTIVE}}},
      {"focus back", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {{WM_ACTIVATE, WA_ACTIVE}}},
      {"Alt released elsewhere is not held any more", KeyDown(SDLK_q), {{WM_KEYDOWN, 'Q'}}},
      {"Q up", KeyUp(SDLK_q), {{WM_KEYUP, 'Q'}}},

      {"size change", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {{WM_SIZE, SIZE_RESTORED, PackLowHigh(800, 600)}}},
      {"its RESIZED twin", Window(SDL_WINDOWEVENT_RESIZED, 800, 600), {}},
      {"same size again", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {}},
      {"maximise, before its size change", Window(SDL_WINDOWEVENT_MAXIMIZED),
       {{WM_SIZE, SIZE_MAXIMIZED, PackLowHigh(800, 600)}}},
      {"size change of the maximise", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1050),
       {{WM_SIZE, SIZE_MAXIMIZED, PackLowHigh(1920, 1050)}}},
      {"restore", Window(SDL_WINDOWEVENT_RESTORED), {{WM_SIZE, SIZE_RESTORED, PackLowHigh(1920, 1050)}}},
      {"size change of the restore", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600),
       {{WM_SIZE, SIZE_RESTORED, PackLowHigh(800, 600)}}},
      {"size change first, then maximise", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1900, 1000),
       {{WM_SIZE, SIZE_RESTORED, PackLowHigh(1900, 1000)}}},
      {"maximise after its size change", Window(SDL_WINDOWEVENT_MAXIMIZED),
       {{WM_SIZE, SIZE_MAXIMIZED, PackLowHigh(1900, 1000)}}},
      {"minimise", Window(SDL_WINDOWEVENT_MINIMIZED), {{WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"close", Window(SDL_WINDOWEVENT_CLOSE), {{WM_CLOSE}, {WM_DESTROY}}},
      {"exposed", Window(SDL_WINDOWEVENT_EXPOSED), {{WM_PAINT}}},
      {"pointer enters", Window(SDL_WINDOWEVENT_ENTER), {}},
      {"shown", Window(SDL_WINDOWEVENT_SHOWN), {}},
      {"quit", OfType(SDL_QUIT), {{WM_QUIT}}},

      {"drop begins", Drop(SDL_DROPBEGIN), {}},
      {"first file of the drop", Drop(SDL_DROPFILE, gFirstFile), {{WM_DROPFILES, 0, 0, gFirstFile}}},
      {"second file of the drop", Drop(SDL_DROPFILE, gSecondFile), {}},
      {"third file of the drop", Drop(SDL_DROPFILE, gThirdFile), {}},
      {"drop complete", Drop(SDL_DROPCOMPLETE), {}},
      {"file on its own", Drop(SDL_DROPFILE, gLoneFile), {{WM_DROPFILES, 0, 0, gLoneFile}}},
      {"another file on its own", Drop(SDL_DROPFILE, gOtherLoneFile), {{WM_DROPFILES, 0, 0, gOtherLoneFile}}},
      {"file without a name", Drop(SDL_DROPFILE), {}},
      {"next drop begins", Drop(SDL_DROPBEGIN), {}},
      {"its first file", Drop(SDL_DROPFILE, gSecondFile), {{WM_DROPFILES, 0, 0, gSecondFile}}},
      {"next drop complete", Drop(SDL_DROPCOMPLETE), {}},

      {"text being composed", OfType(SDL_TEXTEDITING), {}},
      {"joystick axis", OfType(SDL_JOYAXISMOTION), {}},
      {"controller button", OfType(SDL_CONTROLLERBUTTONDOWN), {}},
  };
  // Reordering rows changes what they test. After the maximise row, the 1920 by 1050 size change
  // still reports SIZE_MAXIMIZED, and only the restore row switches it back. In a drop group the
  // first file alone gives a message, and the completing event ends the group so that a lone file
  // counts again.
  TranslationContext context = WindowedContext();
  for (const Step& step : steps) ExpectMessages(step, Translate(step.event, context));
  // The last real size came from the 1900 by 1000 row. The minimise row sends a size of 0 in its
  // message, but that must not overwrite the size kept in the context.
  EXPECT_EQ(context.clientWidth, 1900);
  EXPECT_EQ(context.clientHeight, 1000);
}

TEST(EventTranslation, AWheelDeltaReadsBackAsASignedWord) {
  TranslationContext context;
  const std::vector<TranslatedMessage> messages = Translate(Wheel(-3), context);
  ASSERT_EQ(messages.size(), 1u);
  // Three notches down are -3 * 120 = -360, stored as 0xFE98 in the high word. The cast to int16_t
  // brings the sign back; without it the word could read as 65176.
  EXPECT_EQ(int16_t(HighWord(int64_t(messages[0].wParam))), -360);
  // A zero low word means that no key or button flags are mixed into the wheel message.
  EXPECT_EQ(LowWord(int64_t(messages[0].wParam)), 0);
}

TEST(EventTranslation, MovedPointsAtTheContextsWindowPosition) {
  TranslationContext context = WindowedContext();
  // The negative y stands for a window partly above the screen's top edge, and it has to keep its
  // sign.
  const std::vector<TranslatedMessage> messages = Translate(Window(SDL_WINDOWEVENT_MOVED, 40, -12), context);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, WM_WINDOWPOSCHANGED);
  const auto* position = reinterpret_cast<const WindowPosition*>(messages[0].lParam);
  // The address is checked before the fields are read, so a wrong lParam ends the test instead of
  // being dereferenced.
  ASSERT_EQ(position, &context.windowPosition);
  EXPECT_EQ(position->x, 40);
  EXPECT_EQ(position->y, -12);
}

TEST(EventTranslation, ADroppedPathIsHandedOverWhole) {
  // The path is 5 + 2000 + 4 = 2009 characters long, enough to show up a fixed-size path buffer on
  // the way.
  std::string longPath = "/tmp/" + std::string(2000, 'p') + ".xml";
  TranslationContext context;
  const std::vector<TranslatedMessage> messages = Translate(Drop(SDL_DROPFILE, longPath.data()), context);
  ASSERT_EQ(messages.size(), 1u);
  // Comparing addresses proves that the name is passed on without a copy, so the message's path is
  // valid only as long as the event's string.
  EXPECT_EQ(messages[0].droppedPath, longPath.data());
  EXPECT_EQ(std::strlen(messages[0].droppedPath), longPath.size());
}

namespace {

// The zeroed event supplies the terminator for short input. Input that fills the whole field
// leaves none, and longer input is cut at the field's size.
SDL_Event Text(const char* bytes, size_t count) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::memcpy(event.text.text, bytes, std::min(count, sizeof(event.text.text)));
  return event;
}

// Each call starts with a fresh context, so no case can be influenced by the one before it.
// Whatever comes out has to be WM_CHAR, with the code point in wParam.
std::vector<uint64_t> CharactersOf(const SDL_Event& event) {
  TranslationContext context;
  std::vector<uint64_t> characters;
  for (const TranslatedMessage& message : Translate(event, context)) {
    EXPECT_EQ(message.message, WM_CHAR);
    characters.push_back(message.wParam);
  }
  return characters;
}

std::vector<uint64_t> CharactersOf(const std::string& bytes) { return CharactersOf(Text(bytes.data(), bytes.size())); }

}  // namespace

TEST(EventTranslation, TextBecomesOneCharacterPerCodePoint) {
  // C3 A9 decodes as (3 << 6) | 0x29 = 0xE9. A malformed run gives a single 0xFFFD, and decoding
  // resumes at the next byte that can start a character: E2 82 followed by 'A' loses one character
  // but keeps the 'A'. Literals such as "a\xFF" "b" are split because a hex escape takes in every
  // hex digit after it, so an unsplit b would become part of the number.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<uint64_t> characters;
  } cases[] = {
      {"ascii", "ab", {'a', 'b'}},
      {"two, three and four byte forms", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
      {"empty", "", {}},
      {"stray byte", "a\xFF" "b", {'a', 0xFFFD, 'b'}},
      {"lone continuation byte", "\x80z", {0xFFFD, 'z'}},
      {"cut three-byte form", "\xE2\x82" "A", {0xFFFD, 'A'}},
      {"cut at the end", "x\xF0\x9F\x98", {'x', 0xFFFD}},
      {"overlong slash", "\xC0\xAF", {0xFFFD}},
      {"surrogate", "\xED\xA0\x80", {0xFFFD}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD}},
      {"highest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
  };
  for (const auto& entry : cases) EXPECT_EQ(CharactersOf(entry.bytes), entry.characters) << entry.what;
}

TEST(EventTranslation, AFullTextFieldWithoutTerminatorStaysInsideIt) {
  // The string is exactly as long as the event's text field, so no zero byte follows it inside the
  // field and the reader has to stop at the field's size.
  const std::string full(sizeof(SDL_TextInputEvent::text), 'k');
  EXPECT_EQ(CharactersOf(Text(full.data(), full.size())), std::vector<uint64_t>(full.size(), 'k'));
  // A four-byte lead in the last byte must not read past the field.
  std::string cut(sizeof(SDL_TextInputEvent::text) - 1, 'k');
  cut += '\xF0';
  const std::vector<uint64_t> characters = CharactersOf(Text(cut.data(), cut.size()));
  // The count stays equal to the field's size: the lead byte whose three continuation bytes would
  // lie outside becomes one replacement character.
  ASSERT_EQ(characters.size(), cut.size());
  EXPECT_EQ(characters.back(), 0xFFFDu);
}

// Pushes go through SDL's real queue; the events subsystem needs no display.
class InjectedEventsTest : public ::testing::Test {
 protected:
  // The flush drops whatever starting the subsystem or an earlier test left in the queue, since
  // the tests count events exactly. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL counts subsystem starts, so this quit balances the one in SetUp.
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  // Empties the queue in order. A drop event taken this way brings an SDL-allocated name that the
  // caller now has to free; PumpMessages does so.
  std::vector<SDL_Event> TakeEvents() {
    std::vector<SDL_Event> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) events.push_back(event);
    return events;
  }

  // Translates what was pushed, as the pump does, freeing drop names afterwards.
  std::vector<TranslatedMessage> PumpMessages(std::vector<std::string>* droppedPaths = nullptr) {
    std::vector<TranslatedMessage> all;
    for (SDL_Event& event : TakeEvents()) {
      for (const TranslatedMessage& message : Translate(event, context)) {
        // The name is copied into a string while SDL's buffer is still alive.
        if (message.droppedPath && droppedPaths) droppedPaths->push_back(message.droppedPath);
        all.push_back(message);
        // The stored message loses its pointer because the buffer is freed just below; callers
        // read the path from droppedPaths instead.
        all.back().droppedPath = nullptr;
      }
      // Freeing goes by event, not by message, so a file that gives no message still has its name
      // released.
      if (event.type == SDL_DROPFILE) SDL_free(event.drop.file);
    }
    return all;
  }

  // One context lasts for a whole test, so an injected Alt or pointer position still counts for
  // later events.
  TranslationContext context = WindowedContext();
};

TEST_F(InjectedEventsTest, KeysCarryTheModifiersThatAreHeld) {
  PushKeyEvent(VK_SHIFT, true);
  PushKeyEvent('A', true);
  PushKeyEvent('A', false);
  PushKeyEvent(VK_SHIFT, false);
  PushKeyEvent(VK_MENU, true);
  PushKeyEvent('F', true);
  PushKeyEvent('F', false);
  PushKeyEvent(VK_MENU, false);
  PushKeyEvent(0x07, true);  // no such key: left out
  const std::vector<SDL_Event> events = TakeEvents();
  // Nine pushes give eight events, as 0x07 adds none. The ASSERT also covers the fixed indices up
  // to 7 used below.
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(events[1].key.keysym.sym, SDLK_a);
  EXPECT_NE(events[1].key.keysym.mod & KMOD_SHIFT, 0);
  // Event 3 is Shift's own release, which must already show Shift as up. Event 7 checks the same
  // for Alt.
  EXPECT_EQ(events[3].key.keysym.mod & KMOD_SHIFT, 0);
  EXPECT_NE(events[5].key.keysym.mod & KMOD_ALT, 0);
  EXPECT_EQ(events[7].type, SDL_KEYUP);
  EXPECT_EQ(events[7].key.keysym.mod & KMOD_ALT, 0);

  // The same events go through the translator, which has to agree with the injected state: both
  // Alt events and the F between them are system keys, the Shift group is not.
  const uint32_t expected[] = {WM_KEYDOWN, WM_KEYDOWN, WM_KEYUP, WM_KEYUP,
                               WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP};
  const uint64_t keys[] = {uint64_t(VK_SHIFT), 'A', 'A', uint64_t(VK_SHIFT),
                           uint64_t(VK_MENU), 'F', 'F', uint64_t(VK_MENU)};
  for (size_t i = 0; i < events.size(); ++i) {
    const std::vector<TranslatedMessage> messages = Translate(events[i], context);
    ASSERT_EQ(messages.size(), 1u) << i;
    EXPECT_EQ(messages[0].message, expected[i]) << i;
    EXPECT_EQ(messages[0].wParam, keys[i]) << i;
  }
}

TEST_F(InjectedEventsTest, LongTextIsSplitBetweenCodePoints) {
  std::string text;
  // With the final '!' the text is 81 bytes. An SDL 2 text event holds 31 bytes and a terminator,
  // so at least three events are needed. As 31 is odd, filling a field completely would cut a
  // two-byte character in half.
  for (int i = 0; i < 40; ++i) text += "\xC3\xA9";  // 80 bytes of é
  text += "!";
  PushTextEvent(text);
  const std::vector<SDL_Event> events = TakeEvents();
  ASSERT_GE(events.size(), 3u);
  std::string joined;
  std::vector<uint64_t> characters;
  for (const SDL_Event& event : events) {
    ASSERT_EQ(event.type, SDL_TEXTINPUT);
    // Appending as a C string relies on each piece being terminated within its field.
    joined += event.text.text;
    // Pieces are decoded one by one, so a character cut between two events would show up as 0xFFFD
    // instead of 0xE9.
    for (const TranslatedMessage& message : Translate(event, context)) characters.push_back(message.wParam);
  }
  EXPECT_EQ(joined, text);
  std::vector<uint64_t> expected(40, 0xE9);
  expected.push_back('!');
  EXPECT_EQ(characters, expected);
}

TEST_F(InjectedEventsTest, MouseWheelDropFocusAndQuitReachTheMessages) {
  PushMouseMotion(300, 200);
  // Buttons and wheel are pushed without a position; the expected messages all carry the point of
  // the motion before them, (300, 200).
  PushMouseButton(VK_RBUTTON, true);
  PushMouseButton(VK_RBUTTON, false);
  PushMouseButton(VK_SHIFT, true);  // not a mouse button: left out
  PushMouseWheel(-1);
  const std::string path = "/tmp/some folder/" + std::string(600, 'q') + ".xml";
  PushFileDrop(path);
  PushFocusChange(false);
  PushFocusChange(true);
  PushQuit();
  std::vector<std::string> droppedPaths;
  const std::vector<TranslatedMessage> messages = PumpMessages(&droppedPaths);

  const int64_t point = PackLowHigh(300, 200);
  const struct {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
  } expected[] = {
      {WM_MOUSEMOVE, 0, point},          {WM_RBUTTONDOWN, 0, point},        {WM_RBUTTONUP, 0, point},
      {WM_MOUSEWHEEL, 0xFF880000u, point}, {WM_DROPFILES, 0, 0},            {WM_ACTIVATE, WA_INACTIVE, 0},
      {WM_ACTIVATE, WA_ACTIVE, 0},       {WM_QUIT, 0, 0},
  };
  // Nine pushes leave eight messages because VK_SHIFT is no mouse button. Checking the count first
  // keeps the loop inside the expected table.
  ASSERT_EQ(messages.size(), std::size(expected));
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].message, expected[i].message) << i;
    EXPECT_EQ(messages[i].wParam, expected[i].wParam) << i;
    EXPECT_EQ(messages[i].lParam, expected[i].lParam) << i;
  }
  // The messages' own path pointers were cleared by PumpMessages, so the long name with its space
  // is compared through the copied list.
  EXPECT_EQ(droppedPaths, std::vector<std::string>{path});
}
