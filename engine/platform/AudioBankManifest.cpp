/*
 * Turns the XML text of a sound bank into a BankManifest and back. ParseBankManifest hands each
 * event to ReadEvent, which checks it against the events already accepted and then reads its
 * parameters. Broken XML or a wrong root fails the whole parse with a reason, while a bad event or
 * parameter is left out with a line in problems and the rest still loads.
 */
#include "platform/AudioBankManifest.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/Paths.h"

namespace Platform {

namespace {

using tinyxml2::XMLElement;

// False when the attribute is present but not a finite number.
bool ReadFloatAttribute(const XMLElement& element, const char* name, float& value) {
  const char* text = element.Attribute(name);
  // A missing attribute counts as success and leaves the caller's default in place.
  if (!text) return true;
  float parsed = 0.0f;
  // The finite check is separate because text such as "nan" can parse as a float.
  if (element.QueryFloatAttribute(name, &parsed) != tinyxml2::XML_SUCCESS || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string FloatText(float value) {
  char text[32];
  // Nine significant digits are enough to read the same float back: 0.1f is written as
  // 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", double(value));
  return text;
}

std::string Quoted(const char* text) { return std::string("\"") + (text ? text : "") + "\""; }

// A rejected parameter costs only itself; the event stays. Of two parameters with one name in an
// event, the first accepted one wins.
void ReadParameters(const XMLElement& eventElement, BankEvent& event, std::vector<std::string>& problems) {
  for (const XMLElement* element = eventElement.FirstChildElement("Parameter"); element;
       element = element->NextSiblingElement("Parameter")) {
    BankParameter parameter;
    parameter.name = element->Attribute("name") ? element->Attribute("name") : "";
    const bool numbers = ReadFloatAttribute(*element, "min", parameter.minimum) &&
                         ReadFloatAttribute(*element, "max", parameter.maximum) &&
                         ReadFloatAttribute(*element, "default", parameter.initial);
    const bool taken = std::any_of(event.parameters.begin(), event.parameters.end(),
                                   [&](const BankParameter& other) { return other.name == parameter.name; });
    if (parameter.name.empty() || taken || !numbers || parameter.minimum > parameter.maximum) {
      problems.push_back("event " + event.path + ": parameter " + Quoted(parameter.name.c_str()) +
                         " is unnamed, repeated or has no valid range; left out");
      continue;
    }
    // std::clamp requires minimum <= maximum, which the check above has ensured. With a range of 0
    // to 10, a default of 12 becomes 10.
    parameter.initial = std::clamp(parameter.initial, parameter.minimum, parameter.maximum);
    event.parameters.push_back(parameter);
  }
}

// One event, or false (with its problem line) when it cannot be used.
bool ReadEvent(const XMLElement& element, const BankManifest& manifest, BankEvent& event,
               std::vector<std::string>& problems) {
  event.path = element.Attribute("path") ? element.Attribute("path") : "";
  // Separators are normalized before IsBankSoundNameSafe runs, since that splits on '/' alone.
  event.sound = NormalizeSeparators(element.Attribute("sound") ? element.Attribute("sound") : "");
  const auto samePath = [&](const BankEvent& other) { return other.path == event.path; };
  // Only accepted events occupy a path, so a later event may reuse the path of one that was left
  // out.
  if (event.path.empty() || event.path.size() > kMaxEventPathLength ||
      std::any_of(manifest.events.begin(), manifest.events.end(), samePath)) {
    problems.push_back("event " + Quoted(event.path.substr(0, kMaxEventPathLength).c_str()) +
                       " has no path, a path met before or one longer than 127 characters; left out");
    return false;
  }
  if (!IsBankSoundNameSafe(event.sound)) {
    problems.push_back("event " + event.path + ": sound " + Quoted(event.sound.c_str()) +
                       " is not a file in the bank's folder; left out");
    return false;
  }
  // The result is ignored: a missing or unreadable loop keeps the default instead of dropping the
  // event.
  element.QueryBoolAttribute("loop", &event.loop);
  if (!ReadFloatAttribute(element, "volume", event.volume) || !ReadFloatAttribute(element, "fadeout", event.fadeOut) ||
      event.volume < 0.0f || event.fadeOut < 0.0f) {
    problems.push_back("event " + event.path + ": volume or fadeout is not a number of 0 or more; left out");
    return false;
  }
  // A volume that is too high is capped, whereas a negative one has already dropped the event.
  event.volume = std::min(event.volume, kMaxBankVolume);
  ReadParameters(element, event, problems);
  return true;
}

}  // namespace

// Judges the text alone and looks up no file. A part must equal ".." to be refused, so
// "a/../b.ogg" fails and "a..b.ogg" passes.
bool IsBankSoundNameSafe(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  std::stringstream parts(name);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return false;
  // std::getline yields no empty last part after a closing '/', so that case needs its own test.
  return name.back() != '/';
}

bool ParseBankManifest(const std::string& text, BankManifest& manifest, std::vector<std::string>& problems,
                       std::string& reason) {
  // Cleared first, so a failed parse leaves an empty manifest; problems is only appended to.
  manifest = BankManifest{};
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    reason = std::string("not XML: ") + (document.ErrorStr() ? document.ErrorStr() : "parse error");
    return false;
  }
  const XMLElement* root = document.RootElement();
  if (!root || std::string(root->Name()) != "Bank") {
    reason = "the root element is not <Bank>";
    return false;
  }
  for (const XMLElement* element = root->FirstChildElement("Event"); element;
       element = element->NextSiblingElement("Event")) {
    // The limit counts accepted events, not elements met, and the break keeps the message to one
    // line.
    if (manifest.events.size() == kMaxBankEvents) {
      problems.push_back("more than 1024 events; the rest are left out");
      break;
    }
    BankEvent event;
    if (ReadEvent(*element, manifest, event, problems)) manifest.events.push_back(std::move(event));
  }
  return true;
}

// Writes the manifest without checking it, so an entry that breaks the rules above is dropped when
// the text is parsed again.
std::string WriteBankManifest(const BankManifest& manifest) {
  tinyxml2::XMLDocument document;
  XMLElement* root = document.NewElement("Bank");
  document.InsertEndChild(root);
  for (const BankEvent& event : manifest.events) {
    XMLElement* element = document.NewElement("Event");
    element->SetAttribute("path", event.path.c_str());
    element->SetAttribute("sound", event.sound.c_str());
    element->SetAttribute("loop", event.loop);
    // Floats go through FloatText to keep their exact value across a write and a parse.
    element->SetAttribute("volume", FloatText(event.volume).c_str());
    element->SetAttribute("fadeout", FloatText(event.fadeOut).c_str());
    for (const BankParameter& parameter : event.parameters) {
      XMLElement* child = document.NewElement("Parameter");
      child->SetAttribute("name", parameter.name.c_str());
      child->SetAttribute("min", FloatText(parameter.minimum).c_str());
      child->SetAttribute("max", FloatText(parameter.maximum).c_str());
      child->SetAttribute("default", FloatText(parameter.initial).c_str());
      element->InsertEndChild(child);
    }
    root->InsertEndChild(element);
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  // The returned string copies the text before the printer that owns the buffer is destroyed.
  return printer.CStr();
}

}  // namespace Platform
