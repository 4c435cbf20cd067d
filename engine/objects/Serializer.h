#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
class XMLNode;
}  // namespace tinyxml2

namespace Framework {

// The engine's one XML reader and writer. Writing builds elements on a stack and links each one
// into its parent when it is closed; reading walks the tree with the top of the stack as the
// cursor, which moves to the next sibling after each value is read. Values live in attributes:
// one named "Value", or "X", "Y", "Z" for vectors; lists are "Item" children.
//
// Reads are positional and forgiving: a read at a null cursor (a file shorter than the reader
// expects) does nothing but set Failed(), which loaders check once and report.
class Serializer {
 public:
  Serializer();
  ~Serializer();
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;

  // --- Files
  // Parses a file. False (with the reason in Error()) when it cannot be read or parsed. The root
  // is the first element, so a declaration or a comment before it is fine.
  bool LoadFile(const std::string& path);
  // Parses text (tests, and the editor's parse-before-apply).
  bool LoadText(const std::string& text);
  // Writes the document indented, without a declaration, to a temporary file in the same folder
  // and renames it over the target; the old file stays as it was when anything fails.
  bool SaveFile(const std::string& path);
  // The document as saved text.
  std::string SaveText() const;
  const std::string& Error() const { return mError; }

  // --- Writing
  // Creates the top element, links it into the document and makes it the root.
  void BeginRoot(const std::string& name);
  void BeginElement(const std::string& name);
  // Pops the top element and appends it to the element below it (or to the root).
  void EndElement();
  // Attributes on the element being written (the top of the stack, or the root).
  void SetAttribute(const char* name, const std::string& value);
  void SetAttribute(const char* name, const char* value);
  void SetAttribute(const char* name, int value);
  void SetAttribute(const char* name, int64_t value);
  void SetAttribute(const char* name, float value);  // bit-exact: reads back the same float
  void SetAttribute(const char* name, bool value);

  void WriteBool(const std::string& name, const bool* value);
  void WriteString(const std::string& name, const std::string& value);
  void WriteInt(const std::string& name, int value);
  void WriteInt64(const std::string& name, int64_t value);
  void WriteFloat(const std::string& name, float value);
  void WriteVec3(const std::string& name, float x, float y, float z);
  void WriteIdList(const std::string& name, const std::vector<uint64_t>& ids);
  void WriteStringList(const std::string& name, const std::vector<std::string>& items);
  // Writes an element given as XML text (one kept from an earlier read) as it stands; false when
  // the text is not one element.
  bool WriteRawElement(const std::string& xml);

  // --- Reading: cursor moves
  // Pushes the first child element of the top element (or of the root when the stack is empty).
  void EnterFirstChild();
  // Replaces the top element by its next sibling element (null at the end).
  void NextSibling();
  // Drops the top cursor.
  void PopCursor();
  // The element under the cursor; null past the last sibling or when the stack is empty.
  tinyxml2::XMLElement* Current() const;
  bool AtEnd() const { return Current() == nullptr; }
  // The element under the cursor with everything in it, as XML text ("" at the end).
  std::string CurrentElementXml() const;
  // The name of the element under the cursor ("" at the end).
  std::string CurrentName() const;
  // An attribute of the element under the cursor; false (target untouched) when missing.
  bool QueryAttribute(const char* name, std::string& value) const;
  bool QueryAttribute(const char* name, int& value) const;
  bool QueryAttribute(const char* name, float& value) const;
  // Signed or unsigned decimal 64-bit; false when missing, not a number or out of range.
  bool QueryIdAttribute(const char* name, uint64_t& value) const;
  size_t Depth() const { return mStack.size(); }

  // --- Reading: typed values (each reads the cursor's element and moves to its next sibling)
  void ReadInt(int& value);
  void ReadBool(bool& value);
  void ReadFloat(float& value);
  void ReadString(std::string& value);
  void ReadVec3(float& x, float& y, float& z);
  // A signed decimal 64-bit "Value" (other objects' ids); 0 when missing or not a number.
  void ReadId(uint64_t& value);
  // The cursor does not move for the lists.
  void ReadStringList(std::vector<std::string>& items);
  // A missing or unparsable item repeats the previous id (0 for the first).
  void ReadIdList(std::vector<uint64_t>& ids);

  // Set by a read at a null cursor and by a failed load; stays set.
  bool Failed() const { return mFailed; }
  void MarkFailed() { mFailed = true; }
  void ClearFailed() { mFailed = false; }

  tinyxml2::XMLNode* Root() const { return mRoot; }
  tinyxml2::XMLDocument& Document() { return *mDocument; }

 private:
  tinyxml2::XMLElement* Top() const;
  tinyxml2::XMLElement* TakeCursorForRead();

  tinyxml2::XMLDocument* mDocument;
  tinyxml2::XMLNode* mRoot = nullptr;
  std::vector<tinyxml2::XMLElement*> mStack;
  std::string mError;
  bool mFailed = false;
};

}  // namespace Framework
