// orx-newscript: the editor's "Create Script" from the command line. Writes a new behaviour into
// the script project and starts the IDE on it as the editor does.
#include <cstdio>
#include <string>
#include <vector>

#include "scripting/ScriptGenerator.h"

namespace {

const char* const kUsage =
    "usage: orx-newscript NAME [--scripts FOLDER] [--no-ide]\n"
    "  FOLDER is the script project (default ../Scripts, as seen from the game's folder).\n"
    "  The IDE command comes from ORX_IDE (default \"xdg-open {file}\").\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Framework::ScriptProjectSettings settings;
  std::string name;
  bool haveName = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--no-ide") settings.startIde = false;
    else if (args[i] == "--scripts" && i + 1 < args.size()) settings.folder = args[++i];
    else if (!haveName && args[i].rfind("--", 0) != 0) name = args[i], haveName = true;
    else return std::fprintf(stderr, "orx-newscript: unexpected \"%s\"\n%s", args[i].c_str(), kUsage), 2;
  }
  if (!haveName) return std::fprintf(stderr, "%s", kUsage), 2;
  // Outside the engine no module is loaded: the project's own files tell which scripts exist.
  const Framework::ScriptGeneration result = Framework::GenerateScript(name, {}, settings);
  for (const std::string& line : result.consoleLines) std::printf("%s\n", line.c_str());
  return result.created ? 0 : 1;
}
