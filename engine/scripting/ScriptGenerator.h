#pragma once
#include <string>
#include <vector>

namespace Framework {

// Where the script project is and how its IDE is started.
struct ScriptProjectSettings {
  std::string folder = "../Scripts";  // relative to the working folder
  // The IDE command: words separated by blanks, in which {project} stands for the project
  // folder and {file} for the new source (each stays one argument, whatever the paths hold).
  // Empty: the ORX_IDE setting of the environment, else kDefaultIdeCommand.
  std::string ideCommand;
  bool startIde = true;
};

inline constexpr const char* kDefaultIdeCommand = "xdg-open {file}";

struct ScriptGeneration {
  bool created = false;
  // What to show the developer, in order ("[ERROR] ..." when refused or failed).
  std::vector<std::string> consoleLines;
};

// Writes AllScripts/<name>.h and .cpp into the script project, adds the script to
// ScriptSources.cmake, ScriptIncludes.h and StaticVars.cpp (each file replaced whole, in that
// order, so the project builds whenever a run stops), then starts the IDE on the new source.
// Names that are not identifiers, are C++ keywords, are among `knownScripts` (the module's list),
// are declared by the project's headers (or the engine headers they include) or already have
// files are refused, and nothing is written; files exactly as a stopped run left
// them are not refused: the run finishes that script.
ScriptGeneration GenerateScript(const std::string& name, const std::vector<std::string>& knownScripts,
                                const ScriptProjectSettings& settings = {});

// The IDE's argument list for a command template.
std::vector<std::string> IdeArguments(const std::string& commandTemplate, const std::string& projectFolder,
                                      const std::string& sourceFile);

// The texts of a new script's two files.
std::string GeneratedScriptHeader(const std::string& name);
std::string GeneratedScriptSource(const std::string& name);

}  // namespace Framework
