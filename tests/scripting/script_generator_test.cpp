/*
 * Runs the script generator against throwaway copies of the sample script project and compares the
 * files left behind with what was there before. The fixture builds a small project in a scratch
 * folder, and its tests change the settings or plant files before they call the generator through
 * one helper. Refusals must leave the project byte for byte as it was, while a success must add a
 * header, a source, an include line, a source list entry and an instance line. One test runs the
 * command-line tool and kills it part way, and the last one builds the project and reloads its
 * module. That last test needs CMake and a working compiler, so it takes far longer than the
 * others.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "GameSession.h"
#include "core/CoreEngine.h"
#include "objects/GameObjectFactory.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "scripting/GameLogicSystem.h"
#include "scripting/ObjectScriptManager.h"
#include "scripting/ScriptGenerator.h"
#include "support/CapturedLog.h"
#include "support/CommandRun.h"
#include "support/TestFolders.h"

using namespace Framework;
namespace fs = std::filesystem;
using OrxTest::ReadWholeFile;
using OrxTest::WriteWholeFile;

namespace {

// Both folders lie in the source tree and are only read here; whatever a test changes is first
// copied to a scratch folder.
const std::string kSourceScripts = std::string(ORX_SOURCE_DIR) + "/Scripts";
const std::string kFixtures = std::string(ORX_SOURCE_DIR) + "/tests/scripting/fixtures";

// Every file of a folder with its text, to see that nothing was written.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  // Keyed by path, so comparing two snapshots notices a file that was added, removed or changed. A
  // new empty folder goes unnoticed, because only regular files are entered.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadWholeFile(entry.path().string());
  return files;
}

// A script project with the sample project's three list files and one script's files.
class ScriptGeneratorTest : public ::testing::Test {
 protected:
  // Bobber gets no file here, so its refusal must come from the list of known names, whereas
  // Spinner is both known and on disk.
  ScriptGeneratorTest() {
    fs::create_directories(project / "AllScripts");
    for (const char* file : {"StaticVars.cpp", "ScriptIncludes.h", "ScriptSources.cmake"})
      fs::copy_file(kSourceScripts + "/" + file, project / file);
    WriteWholeFile(project / "AllScripts/Spinner.h", "// made earlier\n");
    settings.folder = project.string();
    // Off by default so that tests open no editor; the IDE test switches it on for itself.
    settings.startIde = false;
  }
  // Reads settings at the moment of the call, so a test changes the folder or the IDE switch first
  // and then generates. The default list stands for the scripts a loaded module would report.
  ScriptGeneration Generate(const std::string& name, std::vector<std::string> known = {"Bobber", "Spinner"}) {
    return GenerateScript(name, known, settings);
  }

  // Must stay above project, whose initializer asks it for its path; members are initialized in
  // the order they are declared.
  OrxTest::ScratchFolder scratch;
  fs::path project = fs::path(scratch.Path()) / "Scripts";
  ScriptProjectSettings settings;
};

TEST_F(ScriptGeneratorTest, RefusedNamesWriteNothing) {
  // Has no header and is missing from the known names, so the file on disk is the only ground for
  // refusing Orphan.
  WriteWholeFile(project / "AllScripts/Orphan.cpp", "// its module never listed it\n");
  struct Case {
    const char* name;
    const char* says;
  };
  // The last case concerns the instance name: a script's instance is its name followed by 1, so
  // Bobber already owns Bobber1 and a class of that name would collide with it.
  for (Case c : {Case{"", "cannot name a script"}, Case{"9Lives", "cannot name a script"},
                 Case{"Two Words", "cannot name a script"}, Case{"Dash-Name", "cannot name a script"},
                 Case{"Mover;rm", "cannot name a script"}, Case{"class", "C++ keyword"}, Case{"final", "C++ keyword"},
                 Case{"Bobber", "File Already Exist"}, Case{"Spinner", "File Already Exist"},
                 Case{"Orphan", "File Already Exist"}, Case{"Bobber1", "would clash with the script Bobber"}}) {
    SCOPED_TRACE(c.name);
    // Taken anew for each name, so a stray write is reported under the name that caused it.
    const auto before = Snapshot(project);
    const ScriptGeneration result = Generate(c.name);
    EXPECT_FALSE(result.created);
    // An assertion rather than an expectation, because the lines below index the first element and
    // an empty list would be read out of bounds.
    ASSERT_EQ(result.consoleLines.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(result.consoleLines[0].rfind("[ERROR] ", 0), 0u);
    EXPECT_NE(result.consoleLines[0].find(c.says), std::string::npos) << result.consoleLines[0];
    EXPECT_EQ(Snapshot(project), before);
  }
  // A name whose instance would be another script's name is refused the other way round too.
  const ScriptGeneration clash = Generate("Mover", {"Mover1"});
  EXPECT_FALSE(clash.created);
}

TEST_F(ScriptGeneratorTest, AMissingProjectIsReportedNotCreated) {
  settings.folder = (fs::path(scratch.Path()) / "Nowhere").string();
  const ScriptGeneration result = Generate("Mover");
  EXPECT_FALSE(result.created);
  ASSERT_EQ(result.consoleLines.size(), 1u);
  EXPECT_NE(result.consoleLines[0].find("[ERROR] No script project at"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(settings.folder) / "AllScripts/Mover.h"));

  // The other list files and AllScripts remain, so the missing source list alone must be enough
  // for the refusal.
  fs::remove(project / "ScriptSources.cmake");
  settings.folder = project.string();
  EXPECT_FALSE(Generate("Mover").created) << "a project without its source list is not a project";
  EXPECT_FALSE(fs::exists(project / "AllScripts/Mover.h"));
}

TEST_F(ScriptGeneratorTest, WritesTheScriptsFilesAndAddsItToTheProjectLists) {
  // Both lists are read before generating, because the expected texts below are built from their
  // old contents.
  const std::string staticVars = ReadWholeFile(project / "StaticVars.cpp");
  const std::string sourcesBefore = ReadWholeFile(project / "ScriptSources.cmake");
  const ScriptGeneration result = Generate("Mover");
  ASSERT_TRUE(result.created) << result.consoleLines[0];
  EXPECT_EQ(ReadWholeFile(project / "AllScripts/Mover.h"), ReadWholeFile(kFixtures + "/Mover.h.golden"));
  EXPECT_EQ(ReadWholeFile(project / "AllScripts/Mover.cpp"), ReadWholeFile(kFixtures + "/Mover.cpp.golden"));

  const std::string includes = ReadWholeFile(project / "ScriptIncludes.h");
  // 30 is the length of the expected line with its newline: 9 for the directive and its space, 20
  // for the quoted path, 1 for the newline. Another script name needs another number.
  EXPECT_EQ(includes.substr(includes.size() - 30), "#include \"AllScripts/Mover.h\"\n");
  const std::string sources = ReadWholeFile(project / "ScriptSources.cmake");
  std::string expectedSources = sourcesBefore;
  // The last closing parenthesis ends the source list, so inserting in front of it gives the old
  // text plus one entry at the end.
  expectedSources.insert(expectedSources.rfind(")\n"), "  AllScripts/Mover.cpp\n");
  EXPECT_EQ(sources, expectedSources) << "the new source goes last in the list";
  const std::string vars = ReadWholeFile(project / "StaticVars.cpp");
  // 17 characters cover the tab, the 13 of the declaration with its semicolon, a newline, the
  // brace and the final newline.
  EXPECT_EQ(vars.substr(vars.size() - 17), "\tMover Mover1;\n}\n");
  // Leaves out the old last two characters, the brace and its newline, since the instance line now
  // stands in their place.
  EXPECT_EQ(vars.substr(0, staticVars.size() - 2), staticVars.substr(0, staticVars.size() - 2))
      << "everything before the closing brace stays";
  EXPECT_FALSE(fs::exists(project / "new.txt"));
}

// Only the namespace's own closing brace moves: braces of blocks earlier in the file stay.
TEST_F(ScriptGeneratorTest, OnlyTheLastClosingBraceOfStaticVarsIsMoved) {
  // Helper's brace stands alone on its line just like the namespace's, and a comment follows the
  // namespace's brace. Neither the first such brace nor the end of the file is therefore the right
  // spot for the new line.
  WriteWholeFile(project / "StaticVars.cpp", "namespace Script\n{\nvoid Helper()\n{\n}\n\tBobber Bobber1;\n}\n// end\n");
  ASSERT_TRUE(Generate("Mover").created);
  EXPECT_EQ(ReadWholeFile(project / "StaticVars.cpp"),
            "namespace Script\n{\nvoid Helper()\n{\n}\n\tBobber Bobber1;\n\tMover Mover1;\n}\n// end\n");
}

TEST_F(ScriptGeneratorTest, TheIdeGetsEachPathAsOneArgumentWithoutAShell) {
  // A shell would split this name at its spaces and semicolon and run the command inside it, so
  // the path arrives intact only if no shell sees it.
  const fs::path odd = fs::path(scratch.Path()) / "my scripts; $(touch pwned) 'x' & \"y\"";
  fs::create_directories(odd);
  // From here on project names a folder that is gone, so the settings have to point at the new
  // place.
  fs::rename(project, odd / "Scripts");
  settings.folder = (odd / "Scripts").string();
  settings.startIde = true;
  const fs::path stub = fs::path(scratch.Path()) / "ide-stub.sh";
  const fs::path received = fs::path(scratch.Path()) / "received.txt";
  // The stub prints its arguments one per line into a side file and then renames it. The awaited
  // name thus appears only when the text is complete, and the loop below cannot read half of it.
  WriteWholeFile(stub.string(), "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STUB_OUT.part\" && mv \"$STUB_OUT.part\" \"$STUB_OUT\"\n");
  fs::permissions(stub, fs::perms::owner_all);
  OrxTest::ScopedEnvironment output("STUB_OUT", received.string());
  // One placeholder sits inside a longer word and the other is a word of its own, so both forms
  // are covered.
  OrxTest::ScopedEnvironment ide("ORX_IDE", stub.string() + " --solution={project} {file}");

  const ScriptGeneration result = Generate("Mover");
  ASSERT_TRUE(result.created);
  EXPECT_EQ(result.consoleLines.size(), 1u) << "no complaint about the IDE";
  // The generator does not wait for the IDE, so the test polls: at most 400 rounds of 50 ms, about
  // 20 seconds, ending as soon as the file exists.
  for (int wait = 0; wait < 400 && !fs::exists(received); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Exactly two lines mean exactly two arguments; a path broken at its spaces would have given
  // more.
  EXPECT_EQ(ReadWholeFile(received.string()),
            "--solution=" + settings.folder + "\n" + settings.folder + "/AllScripts/Mover.cpp\n");
  // The command in the folder's name would have created this file in the working folder had a
  // shell run it.
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

  OrxTest::ScopedEnvironment missing("ORX_IDE", "/no/such/ide {file}");
  // Needs a fresh name, because Mover's files now exist and would lead to a refusal before any IDE
  // is started.
  const ScriptGeneration second = Generate("Other");
  EXPECT_TRUE(second.created) << "the script is made even when the IDE does not start";
  ASSERT_EQ(second.consoleLines.size(), 2u);
  EXPECT_NE(second.consoleLines[1].find("[ERROR] Could not start the IDE"), std::string::npos);
}

TEST_F(ScriptGeneratorTest, NamesTheProjectAlreadyDeclaresAreRefused) {
  // The engine folder lies beside Scripts, and Helpers.h below names scripting/Base.h relative to
  // it. EngineBase is found only if the generator follows that include.
  fs::create_directories(fs::path(scratch.Path()) / "engine/scripting");
  // Mixes real declarations of several kinds with words that merely look like them: a class in a
  // comment, a struct in quotes and a template parameter, which is no name outside its template.
  WriteWholeFile(project / "Helpers.h",
                 "#pragma once\n#include \"scripting/Base.h\"\n// class NotCode, \"struct NotCodeEither\"\n"
                 "namespace Script {\nclass Forward;\nstruct [[nodiscard]] Marked {};\nenum class Mode { A };\n"
                 "typedef int Count;\ntypedef void (*Callback)(int);\nusing Alias = int;\n"
                 "template <class Parameter> struct Box {};\n}\n#define MACRO(x) x\n");
  WriteWholeFile(fs::path(scratch.Path()) / "engine/scripting/Base.h", "namespace Script { class EngineBase; }\n");
  for (const char* declared : {"Forward", "Marked", "Mode", "Count", "Callback", "Alias", "Box", "MACRO", "EngineBase"}) {
    SCOPED_TRACE(declared);
    const auto before = Snapshot(project);
    const ScriptGeneration result = Generate(declared);
    EXPECT_FALSE(result.created);
    ASSERT_EQ(result.consoleLines.size(), 1u);
    EXPECT_NE(result.consoleLines[0].find("the script project already declares it"), std::string::npos)
        << result.consoleLines[0];
    EXPECT_EQ(Snapshot(project), before);
  }
  // Each of these is really generated, so the project grows by four scripts before the copies
  // below.
  for (const char* free : {"NotCode", "NotCodeEither", "Parameter", "Mover"}) EXPECT_TRUE(Generate(free).created) << free;

  // The sample project's own classes, and the engine's that its headers include.
  for (const char* file : {"EngineComponentIncludes.h", "ScriptManager.h", "ScriptGlobals.h"})
    fs::copy_file(kSourceScripts + "/" + file, project / file);
  fs::copy(std::string(ORX_SOURCE_DIR) + "/engine/scripting/ScriptBehaviour.h", fs::path(scratch.Path()) / "engine/scripting/");
  for (const char* declared : {"ScriptManager", "ObjectBehaviour", "Behaviour"}) {
    const ScriptGeneration result = Generate(declared);
    EXPECT_FALSE(result.created) << declared;
    EXPECT_NE(result.consoleLines[0].find("already declares"), std::string::npos) << result.consoleLines[0];
  }
}

// The generator killed at each of its file-changing calls in turn: whatever it leaves builds
// (nothing is registered before the file it names is whole, the instance line last), and the same
// command run again finishes the script as an uninterrupted run would have.
TEST_F(ScriptGeneratorTest, AKilledRunLeavesAProjectTheSameCommandFinishes) {
  // The tool runs as a process of its own, since killing the generator inside the test would end
  // the test too.
  const std::string tool = std::string(ORX_BINARY_DIR) + "/bin/orx-newscript";
  auto run = [&](const fs::path& folder, int killAt) {
    std::string environment;
    // With killAt 0 the environment stays empty and the tool runs undisturbed. Otherwise the shim
    // is preloaded and told the folder and the call to die at; the sanitizer option lets an
    // instrumented tool start although another library is loaded ahead of its runtime.
    if (killAt > 0)
      environment = "KILL_MATCH=" + folder.string() + "/ KILL_AT=" + std::to_string(killAt) +
                    " ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=" ORX_TEST_MODULE_DIR "/kill_shim.so ";
    return OrxTest::RunCommand(environment + tool + " Mover --no-ide --scripts " + folder.string() + " 2>&1");
  };
  // Pristine restores the starting point before each kill, and reference shows what an
  // uninterrupted run leaves.
  const fs::path pristine = fs::path(scratch.Path()) / "pristine", reference = fs::path(scratch.Path()) / "reference";
  fs::copy(project, pristine, fs::copy_options::recursive);
  fs::copy(project, reference, fs::copy_options::recursive);
  ASSERT_EQ(run(reference, 0).exitCode, 0);
  const std::string header = GeneratedScriptHeader("Mover"), source = GeneratedScriptSource("Mover");
  // Keys are relative names so that two folders can be compared, which the full paths of Snapshot
  // would not allow. A missing file gets a marker text instead of failing the read.
  auto files = [](const fs::path& folder) {
    std::map<std::string, std::string> texts;
    for (const char* file : {"StaticVars.cpp", "ScriptIncludes.h", "ScriptSources.cmake", "AllScripts/Mover.h",
                             "AllScripts/Mover.cpp", "AllScripts/Spinner.h"})
      texts[file] = fs::exists(folder / file) ? ReadWholeFile(folder / file) : "(none)";
    return texts;
  };
  int killPoints = 0;
  // There is no upper bound: once killAt exceeds the number of calls the tool makes, the run
  // finishes with 0 and the loop ends.
  for (int killAt = 1;; ++killAt) {
    SCOPED_TRACE("killed at call " + std::to_string(killAt));
    fs::remove_all(project);
    fs::copy(pristine, project, fs::copy_options::recursive);
    const OrxTest::CommandResult killed = run(project, killAt);
    if (killed.exitCode == 0) break;
    // 128 + 9 is how a shell reports a child ended by SIGKILL. Any other code means the tool
    // failed by itself, which the checks below do not cover.
    ASSERT_TRUE(killed.exitCode == -1 || killed.exitCode == 128 + 9) << killed.output;
    ++killPoints;
    const auto left = files(project);
    for (const auto& [file, whole] : {std::pair<std::string, std::string>{"AllScripts/Mover.h", header},
                                      std::pair<std::string, std::string>{"AllScripts/Mover.cpp", source}})
      EXPECT_TRUE(left.at(file) == "(none)" || left.at(file) == whole) << file << " is torn";
    const bool listed = left.at("ScriptSources.cmake").find("AllScripts/Mover.cpp") != std::string::npos;
    const bool included = left.at("ScriptIncludes.h").find("AllScripts/Mover.h") != std::string::npos;
    const bool instanced = left.at("StaticVars.cpp").find("Mover Mover1;") != std::string::npos;
    // These read as implications: if the entry is there, the file it names must be complete.
    // Without the entry nothing is demanded.
    EXPECT_TRUE(!listed || left.at("AllScripts/Mover.cpp") == source) << "a listed source is whole";
    EXPECT_TRUE(!included || left.at("AllScripts/Mover.h") == header) << "an included header is whole";
    EXPECT_TRUE(!instanced || (listed && included)) << "the instance comes after its source and header";

    // If the kill came after the instance line was written, the script was already finished, so a
    // refusal is accepted as well; the comparison that follows holds in both cases.
    const OrxTest::CommandResult again = run(project, 0);
    EXPECT_TRUE(again.exitCode == 0 || (instanced && again.output.find("File Already Exist") != std::string::npos))
        << again.output;
    EXPECT_EQ(files(project), files(reference));
  }
  // Guards against a shim that does not take effect: the first run would then exit with 0 and the
  // loop would end without checking anything.
  EXPECT_GE(killPoints, 5) << "the kill shim reached every write";
}

TEST(IdeArguments, PlaceholdersAreFilledInsideTheirWords) {
  // The command is split into words before the placeholders are filled, so the space in the path
  // does not make a second argument.
  EXPECT_EQ(IdeArguments("xdg-open {file}", "/p", "/p/a b.cpp"), (std::vector<std::string>{"xdg-open", "/p/a b.cpp"}));
  // Runs of blanks and blanks at the ends produce no empty arguments, and a placeholder used twice
  // in one word is filled twice.
  EXPECT_EQ(IdeArguments("  code  -g {file}:1 --dir={project}{project} ", "/s", "/s/N.cpp"),
            (std::vector<std::string>{"code", "-g", "/s/N.cpp:1", "--dir=/s/s"}));
}

// The whole way: a script generated into a copy of the sample project, the project built, the
// module reloaded, and the new script made through it.
TEST(ScriptGeneratorBuild, AGeneratedScriptBuildsAndTheReloadedModuleListsIt) {
  OrxTest::CapturedLog log;
  OrxTest::ScratchFolder scratch;
  const fs::path scripts = fs::path(scratch.Path()) / "Scripts";
  fs::create_directories(scripts);
  for (const auto& entry : fs::directory_iterator(kSourceScripts)) {
    const std::string name = entry.path().filename().string();
    // Earlier build results stay behind, so the copy is configured and compiled from scratch.
    if (name == "build" || name == "x64") continue;
    fs::copy(entry.path(), scripts / name, fs::copy_options::recursive);
  }
  fs::create_directories(fs::path(scratch.Path()) / "game/Resources/Scripts/Release");
  fs::create_directories(fs::path(scratch.Path()) / "game/Resources/SavedData");
  const std::string buildFolder = (scripts / "build").string();
  // Configures, then compiles, and stops at the first failure. The engine folder is passed
  // explicitly because only the scripts were copied.
  auto build = [&] {
    return Platform::RunProgram({"cmake", "-S", scripts.string(), "-B", buildFolder, "-DCMAKE_BUILD_TYPE=Release",
                                 "-DORX_ENGINE_DIR=" + std::string(ORX_SOURCE_DIR) + "/engine"}) == 0 &&
           Platform::RunProgram({"cmake", "--build", buildFolder, "-j4"}) == 0;
  };
  // This first build gives the game-logic system a module without Mover to load.
  ASSERT_TRUE(build());

  OrxTest::ScopedWorkingFolder workingFolder{scratch / "game"};
  // The program true exits at once, so CreateScript starts something harmless in place of an
  // editor.
  OrxTest::ScopedEnvironment ide("ORX_IDE", "true {file}");
  Platform::ManualClock clock;
  CoreEngine engine{clock};
  gCoreEngine = &engine;
  GameObjectFactory factory{64};
  RegisterEngineComponentTypes(factory.mRegistry);
  {
    // The inner block destroys the system while the engine and the factory still exist and
    // gCoreEngine still points to the engine.
    GameLogicSystem logic;
    // The manual clock is not advanced here, so a settle time above zero could hold the reload
    // back.
    logic.mReloadSettleSeconds = 0.0;
    logic.Initialize();
    ASSERT_TRUE(logic.CurrentModule().loaded) << log.Text();
    // Shows that Mover is absent at first, so that the count of 1 after the reload can only come
    // from the rebuilt module.
    EXPECT_EQ(std::count(logic.ScriptNames().begin(), logic.ScriptNames().end(), "Mover"), 0);

    logic.CreateScript("Mover");
    EXPECT_EQ(log.CountLinesWith("[CREATED] Script Mover"), 1) << log.Text();
    // CreateScript only writes sources; the new class reaches the module through this second
    // build.
    ASSERT_TRUE(build());
    logic.CheckForReload();
    EXPECT_EQ(log.CountLinesWith("DLL ReLoaded at"), 1) << log.Text();
    EXPECT_EQ(std::count(logic.ScriptNames().begin(), logic.ScriptNames().end(), "Mover"), 1);
    auto* manager = static_cast<ObjectScriptManager*>(
        factory.AddComponent(factory.mObjects.CreateEmpty("Walker"), "ObjectScriptManager"));
    EXPECT_TRUE(manager->AddScript("Mover"));
    // The same name again must be turned down, now that the script exists in the project and in
    // the module.
    logic.CreateScript("Mover");
    EXPECT_EQ(log.CountLinesWith("File Already Exist"), 1);
  }
  gCoreEngine = nullptr;
}

}  // namespace
