// The game: runs the engine in the working folder until the player quits.
#include "GameSession.h"
#include "platform/Clock.h"

int main() {
  Framework::GameSession session;
  if (!session.Start(Platform::SystemSteadyClock())) return 1;
  session.Run();
  session.Finish();
  return 0;
}
