/*
 * Creates a new C++ script in the script project: it makes the header and source text for a name,
 * and enters the script in the project's source list, include list and file of static instances.
 * GenerateScript first tests the name, then reads the three lists once and works on copies in
 * memory, so a refusal at any check comes before the first write. A light tokenizer looks through
 * the project's headers and the quoted includes they reach, to find a name that is already
 * declared. WriteAll then replaces the five files in order, or puts back the earlier ones when one
 * fails. Running the same command again finishes a script that a stopped run left half added.
 */
#include "scripting/ScriptGenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Process.h"

namespace Framework {

namespace fs = std::filesystem;

namespace {

// These names are relative to the project folder. The script folder's name also goes into the
// include line and the source list entry, so changing it would stop existing entries from
// matching.
constexpr const char* kStaticVarsFile = "StaticVars.cpp";
constexpr const char* kIncludesFile = "ScriptIncludes.h";
constexpr const char* kSourceListFile = "ScriptSources.cmake";
constexpr const char* kScriptFolder = "AllScripts";

// Keywords and the identifiers with a special meaning, none of which can name a class.
constexpr const char* kReservedWords[] = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const", "consteval", "constexpr",
    "constinit", "const_cast", "continue", "co_await", "co_return", "co_yield", "decltype", "default", "delete",
    "do", "double", "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "final", "float",
    "for", "friend", "goto", "if", "import", "inline", "int", "long", "module", "mutable", "namespace", "new",
    "noexcept", "not", "not_eq", "nullptr", "operator", "or", "or_eq", "override", "private", "protected",
    "public", "register", "reinterpret_cast", "requires", "return", "short", "signed", "sizeof", "static",
    "static_assert", "static_cast", "struct", "switch", "template", "this", "thread_local", "throw", "true", "try",
    "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t",
    "while", "xor", "xor_eq"};

// The casts to unsigned char matter: std::isdigit and std::isalnum are undefined for negative char
// values, which bytes above 0x7F can be. "Mover_2" passes; "2Mover", "My-Script" and the empty
// name do not.
bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The match is exact and case-sensitive, so "class" is reserved but "Class" is not.
bool IsReservedWord(const std::string& name) {
  return std::any_of(std::begin(kReservedWords), std::end(kReservedWords),
                     [&](const char* word) { return name == word; });
}

// nullopt means the file could not be opened, while an empty file gives an empty string. WriteAll
// relies on the difference to choose between restoring a file and removing it. Binary mode keeps
// carriage returns, so a restored file gets its own bytes back.
std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Line feeds are dropped but a carriage return stays at the end of its line. "a\nb\n" and "a\nb"
// both give two lines, so a round trip through JoinLines adds a final line feed where there was
// none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Used for comparing only; the stored line keeps its carriage return and is written back with it.
std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The new line goes just before the last line that is exactly `closing`; false when there is none.
bool InsertBeforeLast(std::vector<std::string>& lines, const std::string& closing, const std::string& newLine) {
  // The test runs before the decrement, so i goes from size - 1 down to 0 without wrapping, and an
  // empty list skips the loop.
  for (size_t i = lines.size(); i-- > 0;) {
    // Blanks are not trimmed here, so an indented closing brace, such as that of a nested block,
    // is passed over and only one in the first column counts.
    if (WithoutCarriageReturn(lines[i]) != closing) continue;
    lines.insert(lines.begin() + std::ptrdiff_t(i), newLine);
    return true;
  }
  return false;
}

// The error_code overloads make a path that cannot be examined count as absent instead of
// throwing. Either file alone is enough to make the name taken.
bool ScriptHasFiles(const fs::path& project, const std::string& name) {
  std::error_code error;
  return fs::exists(project / kScriptFolder / (name + ".h"), error) ||
         fs::exists(project / kScriptFolder / (name + ".cpp"), error);
}

bool IsScript(const fs::path& project, const std::vector<std::string>& knownScripts, const std::string& name) {
  return std::find(knownScripts.begin(), knownScripts.end(), name) != knownScripts.end() ||
         ScriptHasFiles(project, name);
}

// Each script has one instance named after it with a 1 added: "Mover Mover1;". A script called
// Mover1 beside Mover would collide with that instance, so such a pair is refused.
std::string InstanceClash(const fs::path& project, const std::vector<std::string>& knownScripts,
                          const std::string& name) {
  // Both directions are tested, since either script may come first. Adding Mover looks for Mover1;
  // adding Mover1 looks for Mover11 and then for Mover. The script found is returned for the
  // message, and an empty string means no clash.
  if (IsScript(project, knownScripts, name + "1")) return name + "1";
  if (name.size() > 1 && name.back() == '1') {
    const std::string shorter = name.substr(0, name.size() - 1);
    if (IsIdentifier(shorter) && IsScript(project, knownScripts, shorter)) return shorter;
  }
  return {};
}

// Carriage returns count as blanks, so lines of a file with "\r\n" endings compare equal to lines
// built here.
std::string Trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The wanted text must have no outer blanks itself, because only the file's lines are trimmed.
bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return Trimmed(line) == wanted; });
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code's words and punctuation, without comments, string and character literals or numbers.
std::vector<std::string> CodeTokens(const std::string& code) {
  // Strings and comments are dropped so that a word such as "class" inside them is not taken for a
  // declaration.
  std::vector<std::string> tokens;
  for (size_t at = 0; at < code.size();) {
    const char c = code[at];
    if (code.compare(at, 2, "//") == 0) {
      at = std::min(code.find('\n', at), code.size());
    } else if (code.compare(at, 2, "/*") == 0) {
      at = std::min(code.find("*/", at + 2), code.size() - 2) + 2;
    } else if (c == '"' || c == '\'') {
      // A backslash also skips the character after it, so an escaped quote does not end the
      // literal. A line feed does end it, which keeps an unpaired quote from swallowing the
      // following lines.
      for (++at; at < code.size() && code[at] != c && code[at] != '\n'; ++at)
        if (code[at] == '\\') ++at;
      ++at;
    } else if (IsWordChar(c)) {
      const size_t begin = at;
      while (at < code.size() && IsWordChar(code[at])) ++at;
      // A number is read as one word and dropped whole, so 0x1F does not leave x1F behind as a
      // name.
      if (!std::isdigit(static_cast<unsigned char>(c))) tokens.push_back(code.substr(begin, at - begin));
    } else {
      // Punctuation is stored one character at a time: "::" becomes two tokens and "[[" becomes
      // two "[" tokens. The code that looks for attributes depends on this.
      if (!std::isspace(static_cast<unsigned char>(c))) tokens.emplace_back(1, c);
      ++at;
    }
  }
  return tokens;
}

// The first character is enough, because CodeTokens has already dropped the words that start with
// a digit.
bool IsName(const std::string& token) { return !token.empty() && IsWordChar(token[0]); }

// The name a typedef starting at `at` declares: the one in "(*Name)" or else the last before ";".
std::string TypedefName(const std::vector<std::string>& tokens, size_t at) {
  // The depth keeps a struct body from ending the search or giving the name. For "typedef struct {
  // int x; } Point;" the ";" after x is at depth 1 and is ignored, and Point is the last name at
  // depth 0. "typedef void (*Callback)(int);" returns Callback at once, before int could replace
  // it.
  std::string name;
  for (int depth = 0; at < tokens.size() && !(depth == 0 && tokens[at] == ";"); ++at) {
    if (tokens[at] == "{") ++depth;
    else if (tokens[at] == "}") --depth;
    else if (depth == 0 && tokens[at] == "(" && at + 3 < tokens.size() && tokens[at + 1] == "*" &&
             IsName(tokens[at + 2]) && tokens[at + 3] == ")")
      return tokens[at + 2];
    else if (depth == 0 && IsName(tokens[at])) name = tokens[at];
  }
  return name;
}

// The names a header declares: classes, structs, unions and enums (with their forward
// declarations), typedefs, using-aliases and macros.
void CollectDeclaredNames(const std::string& code, std::set<std::string>& names) {
  const std::vector<std::string> tokens = CodeTokens(code);
  // Stopping one token short of the end makes tokens[at + 1] valid throughout the body.
  for (size_t at = 0; at + 1 < tokens.size(); ++at) {
    const std::string& token = tokens[at];
    // In "template <class T, class U>" the word class follows "<" or ",", so T and U are not
    // recorded as declared names.
    const bool templateParameter = at > 0 && (tokens[at - 1] == "<" || tokens[at - 1] == ",");
    if ((token == "class" || token == "struct" || token == "union" || token == "enum") && !templateParameter) {
      size_t next = at + 1;
      // For "enum class Mode" this steps over the second keyword. The outer loop later meets that
      // keyword too and adds Mode again, which a set absorbs.
      if (token == "enum" && (tokens[next] == "class" || tokens[next] == "struct")) ++next;
      // For "struct [[nodiscard]] Result" the inner loop stops at the first "]", and the loop
      // after it passes both closing brackets, leaving next at Result.
      while (next + 1 < tokens.size() && tokens[next] == "[" && tokens[next + 1] == "[")  // [[attributes]]
        while (next < tokens.size() && tokens[next] != "]") ++next;
      while (next < tokens.size() && tokens[next] == "]") ++next;
      // An unnamed struct or enum has "{" here and adds nothing.
      if (next < tokens.size() && IsName(tokens[next])) names.insert(tokens[next]);
    } else if (token == "using" && at + 2 < tokens.size() && IsName(tokens[at + 1]) && tokens[at + 2] == "=") {
      // Requiring "=" leaves out "using namespace X;" and using-declarations, which name something
      // declared elsewhere.
      names.insert(tokens[at + 1]);
    } else if (token == "#" && tokens[at + 1] == "define" && at + 2 < tokens.size()) {
      // Macros count because the preprocessor would replace the script's name wherever the
      // generated code uses it.
      names.insert(tokens[at + 2]);
    } else if (token == "typedef") {
      // The result may be empty, which matches no script, as GenerateScript has refused an empty
      // name by then.
      names.insert(TypedefName(tokens, at + 1));
    }
  }
}

// The quoted includes of a header, one a line: #include "path".
std::vector<std::string> QuotedIncludes(const std::string& text) {
  // This works on the raw lines because CodeTokens drops string literals, and the quoted path with
  // them.
  std::vector<std::string> includes;
  for (const std::string& line : SplitLines(text)) {
    std::string rest = Trimmed(line);
    if (rest.empty() || rest[0] != '#') continue;
    rest = Trimmed(rest.substr(1));
    if (rest.compare(0, 7, "include") != 0) continue;
    rest = Trimmed(rest.substr(7));
    const size_t close = rest.find('"', 1);
    // The search for the closing quote starts at 1, past the opening one. For "a/b.h" in quotes it
    // is found at 6, and substr(1, 5) gives a/b.h. An include in angle brackets fails the test of
    // the first character.
    if (!rest.empty() && rest[0] == '"' && close != std::string::npos) includes.push_back(rest.substr(1, close - 1));
  }
  return includes;
}

// Where a quoted include of the project resolves: beside the including file, in the project, or
// in the engine's source folder beside it (the project's default include folders).
std::optional<fs::path> ResolveInclude(const std::string& include, const fs::path& includer, const fs::path& project) {
  // The first folder that has the file wins, so the order decides which of two headers with the
  // same relative path is read.
  for (const fs::path& folder : {includer.parent_path(), project, project.parent_path() / "engine"}) {
    std::error_code error;
    // Normalizing gives one spelling to a header reached through different "../" routes, which the
    // caller's set of seen paths needs.
    const fs::path candidate = (folder / include).lexically_normal();
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

// The header that declares `name`, among the project's own headers and those they include;
// empty when none does. The new script's own header (left by an interrupted run) is skipped.
std::string DeclaringHeader(const fs::path& project, const std::string& name, const fs::path& ownHeader) {
  // This is a work list: it starts with the headers in the two project folders and grows by the
  // includes each one resolves to. A folder that cannot be listed sets the error and adds nothing.
  std::vector<fs::path> pending;
  std::error_code error;
  for (const fs::path& folder : {project, project / kScriptFolder})
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
      if (entry->path().extension() == ".h") pending.push_back(entry->path().lexically_normal());
  // The starting headers are marked as seen, so one that is also included by another is not queued
  // a second time.
  std::set<fs::path> seen(pending.begin(), pending.end());
  while (!pending.empty()) {
    const fs::path header = pending.back();
    pending.pop_back();
    // An unfinished script's header declares the very name being looked for, and would otherwise
    // block the run meant to finish it.
    if (header == ownHeader) continue;
    const std::optional<std::string> text = ReadText(header);
    if (!text) continue;
    std::set<std::string> names;
    CollectDeclaredNames(*text, names);
    // The path returned starts with the project folder's own name, or with engine for a header
    // found there.
    if (names.count(name)) return header.lexically_relative(project.parent_path()).string();
    for (const std::string& include : QuotedIncludes(*text)) {
      const std::optional<fs::path> included = ResolveInclude(include, header, project);
      // insert reports true only for a path not seen before, which ends the search even when
      // headers include each other.
      if (included && seen.insert(*included).second) pending.push_back(*included);
    }
  }
  return {};
}

// One file to be replaced; the text is its whole new content, not a piece to add.
struct PlannedFile {
  fs::path path;
  std::string text;
};

// Writes every file or, when one fails, puts back what the earlier ones replaced.
bool WriteAll(const std::vector<PlannedFile>& files, std::string& reason) {
  // A null text marks a file that could not be read beforehand; undoing its write means removing
  // it.
  std::vector<std::pair<fs::path, std::optional<std::string>>> previous;
  for (const PlannedFile& file : files) {
    // The old content has to be read before the replacement, as it exists only in memory
    // afterwards.
    previous.emplace_back(file.path, ReadText(file.path));
    if (Platform::ReplaceFileContents(file.path.string(), file.text, reason)) continue;
    // The file that failed was not replaced, so its entry is dropped. If the third of five fails,
    // only the first two are put back.
    previous.pop_back();
    for (const auto& [path, text] : previous) {
      // Errors while putting files back go to a separate string, so that the caller still gets the
      // reason for the first failure.
      std::string ignored;
      std::error_code error;
      if (text) Platform::ReplaceFileContents(path.string(), *text, ignored);
      else fs::remove(path, error);
    }
    return false;
  }
  return true;
}

void StartIde(const ScriptProjectSettings& settings, const fs::path& project, const fs::path& source,
              ScriptGeneration& result) {
  // The command in the settings comes first, then the ORX_IDE variable, then the default. A
  // variable that is set but empty counts as unset.
  std::string command = settings.ideCommand;
  if (command.empty()) {
    const char* setting = std::getenv("ORX_IDE");
    command = setting && *setting ? setting : kDefaultIdeCommand;
  }
  std::string reason;
  // A failure only adds a console line; the script exists by now, so the result stays a success.
  if (!Platform::StartProgram(IdeArguments(command, project.string(), source.string()), reason))
    result.consoleLines.push_back("[ERROR] Could not start the IDE (ORX_IDE): " + reason);
}

ScriptGeneration Refused(const std::string& line) { return ScriptGeneration{false, {"[ERROR] " + line}}; }

}  // namespace

// GenerateScript compares this text byte for byte with a header on disk to recognise an unfinished
// script. After a change here, even of blanks, a header left by an earlier run no longer matches
// and the name is refused as taken.
std::string GeneratedScriptHeader(const std::string& name) {
  return JoinLines({
      "#pragma once",
      "#include \"EngineComponentIncludes.h\"",
      "namespace Script",
      "{",
      "\tstruct " + name + ": public ObjectBehaviour",
      "\t{",
      "        REFLECT(" + name + ");",
      "\t\t" + name + " * CreateInstance(){ return new " + name + "();}",
      "\t\t" + name + "();",
      "\t\tvoid Start();",
      "\t\tvoid Update(float dt);",
      "\t};",
      "}",
  });
}

// The constructor written here registers the script with the manager. The instance in
// StaticVars.cpp is what runs it when the module's static objects are constructed, so without that
// line the script would compile but not be registered this way. The text is compared with the file
// on disk just as the header's is.
std::string GeneratedScriptSource(const std::string& name) {
  return JoinLines({
      "#include \"" + name + ".h\"",
      "namespace Script",
      "{",
      "using namespace Framework;",
      "    REFLECT_STRUCT_BEGIN(" + name + ")",
      "    //add a REFLECT_STRUCT_MEMBER(name of member) to show the variable in leveleditor",
      "    REFLECT_STRUCT_END()",
      "\t" + name + "::" + name + "()",
      "\t{",
      "\t\tname = \"" + name + "\";",
      "\t\tScriptManager::manager->AddNewBehaviourFactory(name, this);",
      "\t}",
      "",
      "\tvoid " + name + "::Start()",
      "\t{",
      "\t\t",
      "\t}",
      "",
      "\tvoid " + name + "::Update(float dt)",
      "\t{",
      "\t\t",
      "\t}",
      "",
      "}",
  });
}

std::vector<std::string> IdeArguments(const std::string& commandTemplate, const std::string& projectFolder,
                                      const std::string& sourceFile) {
  // The template is split at blanks before the paths are put in, so a path holding blanks stays
  // one argument: "edit {file}" with "/my game/A.cpp" gives two arguments. Quotes in the template
  // have no special meaning.
  std::vector<std::string> arguments;
  std::istringstream words(commandTemplate);
  for (std::string word; words >> word;) {
    for (const auto& [placeholder, value] : {std::pair<std::string, std::string>{"{project}", projectFolder},
                                            std::pair<std::string, std::string>{"{file}", sourceFile}}) {
      // The search goes on after the inserted value, so a path that itself contains the
      // placeholder cannot make this loop endless.
      for (size_t at = word.find(placeholder); at != std::string::npos;
           at = word.find(placeholder, at + value.size()))
        word.replace(at, placeholder.size(), value);
    }
    arguments.push_back(word);
  }
  return arguments;
}

ScriptGeneration GenerateScript(const std::string& name, const std::vector<std::string>& knownScripts,
                                const ScriptProjectSettings& settings) {
  // The name becomes part of file paths and of C++ text, so this comes before any use of it.
  if (!IsIdentifier(name))
    return Refused("\"" + name + "\" cannot name a script: use letters, digits and _, not starting with a digit.");
  if (IsReservedWord(name)) return Refused("\"" + name + "\" cannot name a script: it is a C++ keyword.");

  std::error_code error;
  // The path is made absolute because later steps take its parent folder, and a bare relative name
  // has an empty parent.
  const fs::path project = fs::absolute(settings.folder, error).lexically_normal();
  const std::optional<std::string> staticVars = ReadText(project / kStaticVarsFile);
  const std::optional<std::string> includes = ReadText(project / kIncludesFile);
  const std::optional<std::string> sourceList = ReadText(project / kSourceListFile);
  // An empty file passes here, since only one that cannot be opened gives nullopt. An empty
  // StaticVars.cpp or source list is refused further down, where its closing line is not found.
  if (!staticVars || !includes || !sourceList)
    return Refused("No script project at " + settings.folder + ": it needs " + kStaticVarsFile + ", " +
                   kIncludesFile + " and " + kSourceListFile + ".");

  if (std::find(knownScripts.begin(), knownScripts.end(), name) != knownScripts.end())
    return Refused("File Already Exist: the script module already has a script named " + name + ".");

  const fs::path header = project / kScriptFolder / (name + ".h");
  const fs::path source = project / kScriptFolder / (name + ".cpp");
  const std::string headerText = GeneratedScriptHeader(name), sourceText = GeneratedScriptSource(name);
  // For Mover the three entries are "Mover Mover1;", an include of "AllScripts/Mover.h" and
  // "AllScripts/Mover.cpp". They are kept without indentation because HasLine compares them with
  // trimmed lines; the indent is added on insertion.
  const std::string instanceLine = name + " " + name + "1;";
  const std::string includeLine = "#include \"" + std::string(kScriptFolder) + "/" + name + ".h\"";
  const std::string sourceLine = std::string(kScriptFolder) + "/" + name + ".cpp";
  std::vector<std::string> staticVarLines = SplitLines(*staticVars);
  std::vector<std::string> includeLines = SplitLines(*includes);
  std::vector<std::string> sourceLines = SplitLines(*sourceList);
  // All three entries are needed: a script missing from just one list still counts as not
  // registered and can be finished.
  const bool registered = HasLine(staticVarLines, instanceLine) && HasLine(includeLines, includeLine) &&
                          HasLine(sourceLines, sourceLine);
  // Files exactly as this generator writes them, not yet registered everywhere, were left by a run
  // that was interrupted: this run finishes that script instead of refusing it.
  const std::optional<std::string> oldHeader = ReadText(header), oldSource = ReadText(source);
  // A missing file is taken as matching, so a header without a source still qualifies, while one
  // edited character in either file does not. That keeps this run from overwriting someone's work.
  const bool unfinished = (oldHeader || oldSource) && oldHeader.value_or(headerText) == headerText &&
                          oldSource.value_or(sourceText) == sourceText && !registered;
  if (ScriptHasFiles(project, name) && !unfinished)
    return Refused("File Already Exist: " + settings.folder + "/" + kScriptFolder + "/" + name + " has files already.");
  const std::string clash = InstanceClash(project, knownScripts, name);
  if (!clash.empty())
    return Refused("\"" + name + "\" would clash with the script " + clash + " (each script has an instance named " +
                   "after it with a 1 added).");
  const std::string declaredIn = DeclaringHeader(project, name, header);
  if (!declaredIn.empty())
    return Refused("\"" + name + "\" cannot name a script: the script project already declares it (" + declaredIn +
                   ").");

  // An entry already present short-circuits the insertion, so finishing a script does not add it
  // twice. Only the copy in memory changes, and a refusal here leaves the disk as it was.
  if (!HasLine(staticVarLines, instanceLine) && !InsertBeforeLast(staticVarLines, "}", "\t" + instanceLine))
    return Refused(std::string(kStaticVarsFile) + " has no line with the closing brace of its namespace.");
  if (!HasLine(sourceLines, sourceLine) && !InsertBeforeLast(sourceLines, ")", "  " + sourceLine))
    return Refused(std::string(kSourceListFile) + " has no line with the closing parenthesis of its list.");
  if (!HasLine(includeLines, includeLine)) includeLines.push_back(includeLine);

  // Each file is replaced whole, in an order in which every prefix builds: the script's files,
  // then its source in the build, its header in the includes, and last its instance. A run
  // stopped anywhere leaves a project that builds, and the same command finishes the script.
  fs::create_directories(project / kScriptFolder, error);
  std::string reason;
  // A failed write is undone by WriteAll within this run. A process stopped midway undoes nothing,
  // and the files it leaves are what the unfinished test recognises next time.
  if (!WriteAll({{header, headerText},
                 {source, sourceText},
                 {project / kSourceListFile, JoinLines(sourceLines)},
                 {project / kIncludesFile, JoinLines(includeLines)},
                 {project / kStaticVarsFile, JoinLines(staticVarLines)}},
                reason))
    return Refused("The script " + name + " was not created: " + reason);

  ScriptGeneration result{true, {"[CREATED] Script " + name + ": " + settings.folder + "/" + kScriptFolder + "/" +
                                 name + ".h and .cpp; build the script project to use it."}};
  if (unfinished) result.consoleLines[0] += " (A run that was stopped had left it half added.)";
  // The IDE starts last, when the source file it is given already exists.
  if (settings.startIde) StartIde(settings, project, source, result);
  return result;
}

}  // namespace Framework
