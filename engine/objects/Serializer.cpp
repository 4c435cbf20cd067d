/*
 * Reads and writes XML through one tinyxml2 document and a single stack of element pointers: the
 * open elements while writing, the cursor path while reading. A new element stays outside the tree
 * until EndElement links it, so begins and ends must pair up before the document is saved. Loading
 * or starting a new root discards the old tree, and the pointers into it go with it. File calls
 * report trouble by returning false with a text in mError, while stack and cursor misuse only
 * raises mFailed, which stays up across later calls.
 */
#include "objects/Serializer.h"

#include <tinyxml2.h>

#include "core/Logger.h"
#include "objects/XmlNames.h"
#include "platform/AtomicFile.h"
#include "platform/FileContents.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace Framework {

namespace {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;
using tinyxml2::XMLError;

void PrintErrorNumber(int errorNumber) { std::cout << "Error: " << errorNumber << std::endl; }

// Describes whatever errno holds now, so it has to run before another library call overwrites it.
std::string SystemError() { return std::strerror(errno); }

// Decimal only: an optional sign, then digits and nothing else. Negative values are ids written
// as signed 64-bit integers and map back onto the same unsigned bits.
bool ParseId(const char* text, uint64_t& value) {
  if (!text) return false;
  // strtoll and strtoull skip leading blanks and accept a sign of their own, so the first digit is
  // checked by hand: " 12", "+-5" and "" are all refused here.
  const char* digits = (*text == '-' || *text == '+') ? text + 1 : text;
  if (*digits < '0' || *digits > '9') return false;
  char* end = nullptr;
  // The conversions set errno on overflow but never clear it, so an old ERANGE would reject a good
  // number.
  errno = 0;
  // "-1" becomes 0xFFFFFFFFFFFFFFFF. The signed conversion is needed for the range check: strtoull
  // would quietly wrap "-9223372036854775809" to a positive id instead of reporting ERANGE.
  if (*text == '-') {
    const long long parsed = std::strtoll(text, &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    value = static_cast<uint64_t>(static_cast<int64_t>(parsed));
    return true;
  }
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno == ERANGE || *end != '\0') return false;
  value = static_cast<uint64_t>(parsed);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& contents, int& errorNumber) {
  // Cleared so that a failure that sets no errno falls through to the general "could not be
  // opened" number instead of being classed by a stale value.
  errno = 0;
  if (Platform::ReadFileContents(path, contents)) return true;
  if (errno == ENOENT) errorNumber = tinyxml2::XML_ERROR_FILE_NOT_FOUND;
  else if (errno == EISDIR || errno == EIO) errorNumber = tinyxml2::XML_ERROR_FILE_READ_ERROR;
  else errorNumber = tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED;
  return false;
}

// Attributes go to the element being written, or to the root once every element is closed.
XMLElement* AttributeTarget(const std::vector<XMLElement*>& stack, tinyxml2::XMLNode* root) {
  if (!stack.empty()) return stack.back();
  return root ? root->ToElement() : nullptr;
}

}  // namespace

// Entities are translated, so characters such as & and < in attribute values survive a save and a
// load.
Serializer::Serializer() : mDocument(new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE)) {}

// The document owns the elements created from it; mRoot and mStack only borrow them and need no
// cleanup.
Serializer::~Serializer() { delete mDocument; }

// --- Files

bool Serializer::LoadFile(const std::string& givenPath) {
  const std::string path = Platform::NormalizeSeparators(givenPath);
  std::string contents;
  int errorNumber = 0;
  if (!ReadWholeFile(path, contents, errorNumber)) {
    mError = "cannot read " + path + ": " + SystemError();
    // The previous tree is dropped too, so a caller that ignores the false return cannot go on
    // reading the last file's data.
    mDocument->Clear();
    mRoot = nullptr;
    mStack.clear();
    mFailed = true;
    PrintErrorNumber(errorNumber);
    return false;
  }
  const bool parsed = LoadText(contents);
  if (!parsed) mError = path + ": " + mError;
  return parsed;
}

bool Serializer::LoadText(const std::string& text) {
  // Cursors point into the old tree, which parsing discards.
  mStack.clear();
  mRoot = nullptr;
  const XMLError result = mDocument->Parse(text.data(), text.size());
  if (result != tinyxml2::XML_SUCCESS) {
    mError = "XML error at line " + std::to_string(mDocument->ErrorLineNum()) + ": " + mDocument->ErrorStr();
    mFailed = true;
    PrintErrorNumber(result);
    return false;
  }
  mRoot = mDocument->FirstChildElement();
  // Text holding nothing but a comment parses without an error, so a missing element needs its own
  // test.
  if (!mRoot) {
    mError = "no top element";
    mFailed = true;
    PrintErrorNumber(tinyxml2::XML_ERROR_EMPTY_DOCUMENT);
    return false;
  }
  // Success clears the message but not mFailed; when a Serializer is used again after a failure,
  // ClearFailed has to be called separately.
  mError.clear();
  return true;
}

std::string Serializer::SaveText() const {
  tinyxml2::XMLPrinter printer(nullptr, false);
  mDocument->Print(&printer);
  // CStrSize counts the terminating null, which must not end up in the string: for 5 characters of
  // text it returns 6.
  return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

bool Serializer::SaveFile(const std::string& givenPath) {
  const std::string path = Platform::NormalizeSeparators(givenPath);
  std::string reason;
  // A failed write leaves mFailed and the document in memory alone, so the save can be tried
  // again. The number printed is the same for every cause; the reason is in mError.
  if (!Platform::ReplaceFileContents(path, SaveText(), reason)) {
    mError = "cannot write " + path + ": " + reason;
    PrintErrorNumber(tinyxml2::XML_ERROR_FILE_COULD_NOT_BE_OPENED);
    return false;
  }
  mError.clear();
  return true;
}

// --- Writing

void Serializer::BeginRoot(const std::string& name) {
  // A document has one top element: starting a new root starts a new document.
  mDocument->Clear();
  mStack.clear();
  // The root is linked at once and never pushed, so with an empty stack attributes and closed
  // elements go to it.
  mRoot = mDocument->InsertEndChild(mDocument->NewElement(name.c_str()));
}

void Serializer::BeginElement(const std::string& name) { mStack.push_back(mDocument->NewElement(name.c_str())); }

void Serializer::EndElement() {
  // An empty stack means one close too many. A null top is a read cursor past its last sibling; it
  // stays on the stack for PopCursor to remove.
  if (mStack.empty() || !mStack.back()) {
    mFailed = true;
    return;
  }
  XMLElement* closed = mStack.back();
  mStack.pop_back();
  // Top() is null both for an empty stack and for a null cursor, so the next branch looks at
  // mStack to tell them apart.
  if (XMLElement* parent = Top()) {
    parent->InsertEndChild(closed);
  } else if (!mStack.empty()) {
    mFailed = true;  // the element below is a null cursor: nothing to link into
  } else if (mRoot) {
    mRoot->InsertEndChild(closed);
  } else {
    // Without BeginRoot the first element closed at the outermost level becomes the root, and
    // later ones become its children: closing A and then B gives B inside A.
    mRoot = mDocument->InsertEndChild(closed);
  }
}

void Serializer::SetAttribute(const char* name, const std::string& value) {
  if (IsXmlText(value)) {
    SetAttribute(name, value.c_str());
    return;
  }
  // A raw control character would leave the file unreadable to other XML tools.
  const std::string safe = XmlSafeText(value);
  LogLinef("Text \"%s\" holds characters XML cannot hold; it is written with '?' in their place.", safe.c_str());
  SetAttribute(name, safe.c_str());
}

void Serializer::SetAttribute(const char* name, const char* value) {
  XMLElement* target = AttributeTarget(mStack, mRoot);
  if (!target || !name) {
    mFailed = true;
    return;
  }
  // A null value is written as an empty attribute and is not a failure, unlike a null name.
  target->SetAttribute(name, value ? value : "");
}

void Serializer::SetAttribute(const char* name, int value) { SetAttribute(name, std::to_string(value)); }

void Serializer::SetAttribute(const char* name, int64_t value) {
  char text[32];
  // The longest value, -9223372036854775808, takes 20 characters and a null, well within the
  // buffer.
  std::snprintf(text, sizeof text, "%" PRId64, value);
  SetAttribute(name, static_cast<const char*>(text));
}

// Nine significant digits name every float uniquely, so the text reads back to the same bits.
void Serializer::SetAttribute(const char* name, float value) {
  char text[32];
  // For example, 0.1f is written as 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  SetAttribute(name, static_cast<const char*>(text));
}

// The literals match the const char* overload, which wins over the pointer-to-bool conversion that
// would call this function again.
void Serializer::SetAttribute(const char* name, bool value) { SetAttribute(name, value ? "true" : "false"); }

void Serializer::WriteBool(const std::string& name, const bool* value) {
  BeginElement(name);
  // For a null pointer the element is still written, without "Value", so the values after it keep
  // their places for positional reads.
  if (value)
    SetAttribute("Value", *value);
  else
    mFailed = true;
  EndElement();
}

void Serializer::WriteString(const std::string& name, const std::string& value) {
  BeginElement(name);
  SetAttribute("Value", value);
  EndElement();
}

void Serializer::WriteInt(const std::string& name, int value) {
  BeginElement(name);
  SetAttribute("Value", value);
  EndElement();
}

void Serializer::WriteInt64(const std::string& name, int64_t value) {
  BeginElement(name);
  SetAttribute("Value", value);
  EndElement();
}

void Serializer::WriteFloat(const std::string& name, float value) {
  BeginElement(name);
  SetAttribute("Value", value);
  EndElement();
}

void Serializer::WriteVec3(const std::string& name, float x, float y, float z) {
  BeginElement(name);
  SetAttribute("X", x);
  SetAttribute("Y", y);
  SetAttribute("Z", z);
  EndElement();
}

void Serializer::WriteIdList(const std::string& name, const std::vector<uint64_t>& ids) {
  BeginElement(name);
  // Ids with the top bit set come out negative, and ParseId restores the same bits.
  for (uint64_t id : ids) WriteInt64("Item", static_cast<int64_t>(id));
  EndElement();
}

void Serializer::WriteStringList(const std::string& name, const std::vector<std::string>& items) {
  BeginElement(name);
  for (const std::string& item : items) WriteString("Item", item);
  EndElement();
}

// --- Reading: cursor moves

bool Serializer::WriteRawElement(const std::string& xml) {
  tinyxml2::XMLDocument kept;
  // Parsing in a separate document keeps bad text from disturbing the one being written.
  if (kept.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS || !kept.RootElement()) return false;
  // The copy must be allocated by mDocument, because kept and its nodes are destroyed on return.
  auto* copy = kept.RootElement()->DeepClone(mDocument)->ToElement();
  // Pushing the finished copy and closing it at once reuses EndElement's rules for choosing the
  // parent.
  mStack.push_back(copy);
  EndElement();
  return true;
}

std::string Serializer::CurrentElementXml() const {
  const XMLElement* element = Current();
  if (!element) return {};
  // Compact mode adds no line breaks or indentation, so the text can be kept and given to
  // WriteRawElement later.
  tinyxml2::XMLPrinter printer(nullptr, true);
  element->Accept(&printer);
  return printer.CStr();
}

XMLElement* Serializer::Top() const { return mStack.empty() ? nullptr : mStack.back(); }

// Looking at the cursor raises no failure, which lets AtEnd serve as a plain loop test.
XMLElement* Serializer::Current() const { return Top(); }

void Serializer::EnterFirstChild() {
  tinyxml2::XMLNode* parent = mStack.empty() ? mRoot : mStack.back();
  if (!parent) {
    mFailed = true;
    // A null cursor is pushed even on failure, so the caller's matching PopCursor still removes
    // the right level.
    mStack.push_back(nullptr);
    return;
  }
  // An element without children gives a null cursor and no failure; only a typed or list read
  // there sets mFailed.
  mStack.push_back(parent->FirstChildElement());
}

void Serializer::NextSibling() {
  if (mStack.empty()) {
    mFailed = true;
    return;
  }
  // At the end the cursor stays null, and moving it again is harmless.
  if (mStack.back()) mStack.back() = mStack.back()->NextSiblingElement();
}

void Serializer::PopCursor() {
  if (mStack.empty()) {
    mFailed = true;
    return;
  }
  mStack.pop_back();
}

std::string Serializer::CurrentName() const {
  const XMLElement* current = Current();
  return current ? current->Name() : "";
}

bool Serializer::QueryAttribute(const char* name, std::string& value) const {
  const XMLElement* current = Current();
  const char* text = current && name ? current->Attribute(name) : nullptr;
  if (!text) return false;
  value = text;
  return true;
}

bool Serializer::QueryAttribute(const char* name, int& value) const {
  const XMLElement* current = Current();
  return current && name && current->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS;
}

bool Serializer::QueryAttribute(const char* name, float& value) const {
  const XMLElement* current = Current();
  return current && name && current->QueryFloatAttribute(name, &value) == tinyxml2::XML_SUCCESS;
}

bool Serializer::QueryIdAttribute(const char* name, uint64_t& value) const {
  const XMLElement* current = Current();
  // ParseId refuses null text, which covers a missing attribute, and writes the value only on
  // success.
  return current && name && ParseId(current->Attribute(name), value);
}

// --- Reading: typed values

XMLElement* Serializer::TakeCursorForRead() {
  XMLElement* current = Top();
  if (!current) {
    mFailed = true;
    return nullptr;
  }
  // The cursor moves before the caller parses anything, so a missing or malformed value still uses
  // up its element and later reads stay aligned. After the last sibling it becomes null, and the
  // next read fails.
  mStack.back() = current->NextSiblingElement();
  return current;
}

void Serializer::ReadInt(int& value) {
  // When "Value" is missing or not a number the variable keeps what it held, so callers can set a
  // default first; mFailed is not raised.
  if (XMLElement* element = TakeCursorForRead()) element->QueryIntAttribute("Value", &value);
}

void Serializer::ReadBool(bool& value) {
  if (XMLElement* element = TakeCursorForRead()) element->QueryBoolAttribute("Value", &value);
}

void Serializer::ReadFloat(float& value) {
  if (XMLElement* element = TakeCursorForRead()) element->QueryFloatAttribute("Value", &value);
}

void Serializer::ReadString(std::string& value) {
  XMLElement* element = TakeCursorForRead();
  if (!element) return;
  if (const char* text = element->Attribute("Value")) value = text;
}

void Serializer::ReadVec3(float& x, float& y, float& z) {
  XMLElement* element = TakeCursorForRead();
  if (!element) return;
  // Each axis is read on its own: if only "Y" is missing, y keeps its old value while x and z
  // change.
  element->QueryFloatAttribute("X", &x);
  element->QueryFloatAttribute("Y", &y);
  element->QueryFloatAttribute("Z", &z);
}

void Serializer::ReadId(uint64_t& value) {
  XMLElement* element = TakeCursorForRead();
  if (!element) return;
  // Unlike the other typed reads, a bad value overwrites the caller's with 0. With no element at
  // all, the early return leaves it unchanged.
  if (!ParseId(element->Attribute("Value"), value)) value = 0;
}

void Serializer::ReadStringList(std::vector<std::string>& items) {
  // Current() leaves the cursor on the list, so the caller has to call NextSibling before reading
  // the next value.
  const XMLElement* list = Current();
  if (!list) {
    mFailed = true;
    return;
  }
  for (const XMLElement* item = list->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item")) {
    const char* text = item->Attribute("Value");
    // Items are appended to what the vector already holds, and one without "Value" becomes an
    // empty string so that the count and positions are kept.
    items.emplace_back(text ? text : "");
  }
}

void Serializer::ReadIdList(std::vector<uint64_t>& ids) {
  const XMLElement* list = Current();
  if (!list) {
    mFailed = true;
    return;
  }
  uint64_t previous = 0;
  for (const XMLElement* item = list->FirstChildElement("Item"); item; item = item->NextSiblingElement("Item")) {
    // Starting from the previous id gives the fallback, since ParseId leaves it alone on failure:
    // items 7, "x", 9 are read as 7, 7, 9.
    uint64_t id = previous;
    if (ParseId(item->Attribute("Value"), id)) previous = id;
    ids.push_back(id);
  }
}

}  // namespace Framework
