#include "fmc_reader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "fmc_numbers.h"

namespace korvane {

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares text with an upper-case word, folding only the ASCII letters of text.
bool EqualsUpper(std::string_view text, std::string_view upper_word) {
  return text.size() == upper_word.size() &&
         std::equal(text.begin(), text.end(), upper_word.begin(),
                    [](char a, char b) { return AsciiUpper(a) == b; });
}

void UpperCaseInPlace(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

bool StartsBlock(std::string_view line) { return !line.empty() && line.front() == '['; }

struct BracketWord {
  std::string_view word;
  std::int32_t code;
};

// Tested in this order; a later word found in the same line wins.
constexpr std::array<BracketWord, 17> kBracketWords{{
    {"[KONTANFG]", 1000},
    {"[KONTENDE]", 1001},
    {"[G0]", 1100},
    {"[G1]", 1101},
    {"[G2]", 1102},
    {"[G3]", 1103},
    {"[CAD_F_S]", 2000},
    {"[KO'AB_N2]", 2001},
    {"[N'G1-XYZ]", 2101},
    {"[N'G2R-XY]", 2102},
    {"[N'G3R-XY]", 2103},
    {"[NCAD400]", fmc_code::kLine},
    {"[NCAD403]", fmc_code::kArc},
    {"[NCAD404]", fmc_code::kPoint},
    {"[LAYER]", fmc_code::kLayer},
    {"[CAD]", fmc_code::kCad},
    {"[CAM]", fmc_code::kCam},
}};

// True when text begins with the upper-case word, folding only the ASCII letters of text.
bool StartsWithUpper(std::string_view text, std::string_view upper_word) {
  return text.size() >= upper_word.size() && EqualsUpper(text.substr(0, upper_word.size()), upper_word);
}

// Every bracket word begins with "[", so only the positions of a "[" can start one; the word
// that comes latest in the table wins wherever in the line it stands.
std::int32_t ClassifyFirstLine(std::string_view line) {
  int best = -1;
  for (std::size_t at = line.find('['); at != std::string_view::npos; at = line.find('[', at + 1)) {
    const std::string_view rest = line.substr(at);
    for (int i = static_cast<int>(kBracketWords.size()) - 1; i > best; --i) {
      if (StartsWithUpper(rest, kBracketWords[i].word)) {
        best = i;
        break;
      }
    }
  }
  return best < 0 ? fmc_code::kNone : kBracketWords[best].code;
}

void ResetPerBlockFields(TFmcBefehl& command) {
  command.Code = fmc_code::kNone;
  command.HasStartX = false;
  command.HasEndX = false;
  command.HasCentreX = false;
  command.HasStartY = false;
  command.HasEndY = false;
  command.HasCentreY = false;
  command.Complete = false;
  command.Name.clear();
  command.RadiusInBlock = false;
}

// The parse result is stored even when it failed; the flag only ever turns true.
bool StoreReal(std::string_view value, double& field, bool& flag) {
  const ParsedValue<double> parsed = ParseFmcReal(value);
  field = parsed.value;
  if (parsed.ok) flag = true;
  return parsed.ok;
}

void StoreText(std::string_view value, std::string& field) {
  field.assign(value);
  UpperCaseInPlace(field);
}

enum class Key { kOther, kStartX, kStartY, kEndX, kEndY, kCentreX, kCentreY, kRadius, kColour, kName, kLayer };

// The key table, looked up by length first: a key line is read millions of times.
Key KeyOf(std::string_view key) {
  switch (key.size()) {
    case 1:
      switch (AsciiUpper(key[0])) {
        case 'X': return Key::kStartX;
        case 'Y': return Key::kStartY;
        case 'R': return Key::kRadius;
        default: return Key::kOther;
      }
    case 3:
      if (EqualsUpper(key, "SPX")) return Key::kStartX;
      if (EqualsUpper(key, "SPY")) return Key::kStartY;
      if (EqualsUpper(key, "EPX")) return Key::kEndX;
      if (EqualsUpper(key, "EPY")) return Key::kEndY;
      if (EqualsUpper(key, "MPX")) return Key::kCentreX;
      if (EqualsUpper(key, "MPY")) return Key::kCentreY;
      if (EqualsUpper(key, "RAD")) return Key::kRadius;
      return Key::kOther;
    case 4:
      if (EqualsUpper(key, "FCOL")) return Key::kColour;
      if (EqualsUpper(key, "NAME")) return Key::kName;
      return Key::kOther;
    case 5:
      return EqualsUpper(key, "LAYER") ? Key::kLayer : Key::kOther;
    default:
      return Key::kOther;
  }
}

// Stores one key line's value into the record; keys outside the key table are ignored.
// The number parsers accept letters in either case, so the value needs no upper-cased copy.
void ApplyKeyLine(std::string_view key, std::string_view value, TFmcBefehl& command) {
  switch (KeyOf(key)) {
    case Key::kStartX:
      StoreReal(value, command.StartX, command.HasStartX);
      break;
    case Key::kStartY:
      StoreReal(value, command.StartY, command.HasStartY);
      break;
    case Key::kEndX:
      StoreReal(value, command.EndX, command.HasEndX);
      break;
    case Key::kEndY:
      StoreReal(value, command.EndY, command.HasEndY);
      break;
    case Key::kCentreX:
      StoreReal(value, command.CentreX, command.HasCentreX);
      break;
    case Key::kCentreY:
      StoreReal(value, command.CentreY, command.HasCentreY);
      break;
    case Key::kRadius:
      if (StoreReal(value, command.Radius, command.HasRadius)) command.RadiusInBlock = true;
      break;
    case Key::kColour: {
      const ParsedValue<std::int32_t> parsed = ParseFmcInteger(value);
      command.Colour = parsed.value;
      if (parsed.ok) command.HasColour = true;
      break;
    }
    case Key::kName:
      StoreText(value, command.Name);
      break;
    case Key::kLayer:
      StoreText(value, command.Layer);
      break;
    case Key::kOther:
      break;
  }
}

void ParseKeyLine(std::string_view line, TFmcBefehl& command) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  const std::string_view value = TrimBlanks(line.substr(equals + 1));
  if (value.empty() || EqualsUpper(value, "(NULL)")) return;
  ApplyKeyLine(key, value, command);
}

bool IsComplete(const TFmcBefehl& c) {
  const bool start = c.HasStartX && c.HasStartY;
  const bool end = c.HasEndX && c.HasEndY;
  const bool centre = c.HasCentreX && c.HasCentreY;
  switch (c.Code) {
    case 400:
      return start && end;
    case 403:
      return centre && (c.HasRadius || (start && end));
    case 404:
    case 1000:
    case 1100:
    case 1101:
    case 2000:
      return start;
    case 1102:
    case 1103:
      return start && (c.HasRadius || centre);
    case 2101:
      return end;
    case 2102:
    case 2103:
      return end && (c.HasRadius || centre);
    default:
      return false;
  }
}

}  // namespace

std::string_view TrimRightBlanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view TrimBlanks(std::string_view text) {
  text = TrimRightBlanks(text);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool ReadNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, TFmcBefehl& command) {
  // The index is 32-bit: lines beyond its range cannot be reached.
  const std::size_t end = std::min<std::size_t>(source_lines.size(),
                                                std::numeric_limits<std::int32_t>::max());
  std::size_t index = line_index > 0 ? static_cast<std::size_t>(line_index) : 0;

  while (index < end && !StartsBlock(source_lines[index])) ++index;
  const std::size_t first = index;
  if (index < end) {
    ++index;
    while (index < end && !StartsBlock(source_lines[index])) ++index;
  }
  line_index = static_cast<std::int32_t>(index);
  command_lines = LineRange{&source_lines, first, index - first};
  const bool found = !command_lines.empty();

  ResetPerBlockFields(command);
  if (!found) return false;

  command.Code = ClassifyFirstLine(command_lines[0]);
  for (std::size_t i = 1; i < command_lines.size(); ++i) ParseKeyLine(command_lines[i], command);
  command.Complete = IsComplete(command);
  return true;
}

}  // namespace korvane
