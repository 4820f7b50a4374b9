#include "fmc_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fmc_numbers.h"

namespace korvane {

namespace {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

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
    {"[KONTANFG]", fmc_code::kContourStart},
    {"[KONTENDE]", fmc_code::kContourEnd},
    {"[G0]", fmc_code::kRapidMove},
    {"[G1]", fmc_code::kLinearMove},
    {"[G2]", fmc_code::kArcClockwise},
    {"[G3]", fmc_code::kArcCounterClockwise},
    {"[CAD_F_S]", fmc_code::kCamContourStart},
    {"[KO'AB_N2]", fmc_code::kCamContourEnd},
    {"[N'G1-XYZ]", fmc_code::kCamLinearMove},
    {"[N'G2R-XY]", fmc_code::kCamArcClockwise},
    {"[N'G3R-XY]", fmc_code::kCamArcCounterClockwise},
    {"[NCAD400]", fmc_code::kLine},
    {"[NCAD403]", fmc_code::kArc},
    {"[NCAD404]", fmc_code::kPoint},
    {"[LAYER]", fmc_code::kLayer},
    {"[CAD]", fmc_code::kCad},
    {"[CAM]", fmc_code::kCam},
}};

// The text between a word's brackets, at most eight bytes, upper-cased into one number (first
// byte lowest, as a little-endian load gives it) beside its length, so that a candidate is
// tested with two compares.
struct PackedInner {
  std::uint64_t characters = 0;
  std::size_t size = 0;
  friend constexpr bool operator==(const PackedInner&, const PackedInner&) = default;
};

constexpr std::size_t kLongestInner = 8;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

// Upper-cases the ASCII letters among eight bytes at once; other bytes stay as they are.
constexpr std::uint64_t UpperCaseBytes(std::uint64_t bytes) {
  const std::uint64_t low_seven = bytes & ~kHighBits;
  // Each sum stays inside its byte; its high bit tells whether the byte reached the bound.
  const std::uint64_t from_a = low_seven + kEveryByte * (0x80 - 'a');
  const std::uint64_t beyond_z = low_seven + kEveryByte * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~beyond_z & ~bytes & kHighBits;
  return bytes - (lower >> 2);  // 0x80 >> 2 is the 0x20 between "a" and "A"
}

constexpr PackedInner PackInner(std::string_view inner) {
  PackedInner packed{0, inner.size()};
  for (std::size_t i = 0; i < inner.size(); ++i) {
    packed.characters |= std::uint64_t{static_cast<unsigned char>(inner[i])} << (8 * i);
  }
  packed.characters = UpperCaseBytes(packed.characters);
  return packed;
}

constexpr std::array<PackedInner, kBracketWords.size()> kPackedBracketWords = [] {
  std::array<PackedInner, kBracketWords.size()> packed{};
  for (std::size_t i = 0; i < kBracketWords.size(); ++i) {
    const std::string_view word = kBracketWords[i].word;
    packed[i] = PackInner(word.substr(1, word.size() - 2));
  }
  return packed;
}();

static_assert(std::all_of(kBracketWords.begin(), kBracketWords.end(),
                          [](const BracketWord& w) { return w.word.size() - 2 <= kLongestInner; }),
              "every bracket word's inner text fits one 64-bit number");

// The inner text of the bracket pair that begins the text, which begins with "[": up to the
// first "]" within the longest inner text. False when there is no such "]".
bool InnerText(std::string_view text, PackedInner& inner) {
  if (text.size() < kLongestInner + 1) {
    const std::size_t close = text.find(']', 1);
    if (close == std::string_view::npos) return false;
    inner = PackInner(text.substr(1, close - 1));
    return true;
  }
  // Eight bytes after the "[" at once: the first "]" among them ends the inner text.
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, text.data() + 1, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  const std::uint64_t differences = bytes ^ (kEveryByte * ']');
  // A byte equal to "]" leaves a zero; the lowest flag is exact, higher ones may be false.
  const std::uint64_t closes = (differences - kEveryByte) & ~differences & kHighBits;
  std::size_t size = kLongestInner;
  if (closes != 0) {
    size = static_cast<std::size_t>(std::countr_zero(closes)) / 8;
    bytes &= (std::uint64_t{1} << (8 * size)) - 1;
  } else if (text.size() < kLongestInner + 2 || text[kLongestInner + 1] != ']') {
    return false;
  }
  inner = PackedInner{UpperCaseBytes(bytes), size};
  return true;
}

// Each word's packed inner text has a slot of its own in a small table under a multiplicative
// hash, so a candidate is looked up with one multiplication instead of tested against each word.
constexpr unsigned kWordSlotBits = 5;
constexpr std::size_t kWordSlots = std::size_t{1} << kWordSlotBits;
static_assert(kBracketWords.size() <= kWordSlots);

constexpr std::size_t WordSlot(std::uint64_t characters, std::uint64_t factor) {
  return static_cast<std::size_t>((characters * factor) >> (64 - kWordSlotBits));
}

constexpr bool SlotsAreDistinct(std::uint64_t factor) {
  std::array<bool, kWordSlots> taken{};
  for (const PackedInner& word : kPackedBracketWords) {
    const std::size_t slot = WordSlot(word.characters, factor);
    if (taken[slot]) return false;
    taken[slot] = true;
  }
  return true;
}

// The first odd multiple of the golden-ratio constant that gives every word its own slot.
constexpr std::uint64_t kWordSlotFactor = [] {
  constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15;
  std::uint64_t multiple = 1;
  while (!SlotsAreDistinct((kGolden * multiple) | 1)) ++multiple;
  return (kGolden * multiple) | 1;
}();

constexpr std::array<std::int8_t, kWordSlots> kWordInSlot = [] {
  std::array<std::int8_t, kWordSlots> words{};
  words.fill(-1);
  for (std::size_t i = 0; i < kPackedBracketWords.size(); ++i) {
    words[WordSlot(kPackedBracketWords[i].characters, kWordSlotFactor)] =
        static_cast<std::int8_t>(i);
  }
  return words;
}();

// The index in the table of the word that begins the text, which begins with "[", or -1.
// A word's only "]" is its last character, so the one word that can begin here runs to the
// first "]"; at most one word matches at any position.
int BracketWordAt(std::string_view text) {
  PackedInner candidate;
  if (!InnerText(text, candidate)) return -1;
  const int word = kWordInSlot[WordSlot(candidate.characters, kWordSlotFactor)];
  return word >= 0 && kPackedBracketWords[word] == candidate ? word : -1;
}

// Every bracket word begins with "[", so only the positions of a "[" can start one; the word
// that comes latest in the table wins wherever in the line it stands. First lines are short:
// plain loops find the "[" sooner than a library search.
std::int32_t ClassifyFirstLine(std::string_view line) {
  // The usual first line is one bracket word and nothing else: no other "[" can follow it.
  if (StartsBlock(line)) {
    const int word = BracketWordAt(line);
    if (word >= 0 && kBracketWords[word].word.size() == line.size())
      return kBracketWords[word].code;
  }
  int best = -1;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '[') best = std::max(best, BracketWordAt(line.substr(at)));
  }
  return best < 0 ? fmc_code::kNone : kBracketWords[best].code;
}

void ResetPerBlockFields(FmcCommand& command) {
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

enum class Key {
  kOther,
  kStartX,
  kStartY,
  kEndX,
  kEndY,
  kCentreX,
  kCentreY,
  kRadius,
  kColour,
  kName,
  kLayer
};

// A key of up to five characters upper-cased into one number, its length included, so that
// the key table is one switch.
constexpr std::uint64_t PackedKey(std::string_view key) {
  std::uint64_t packed = key.size();
  for (char c : key) packed = (packed << 8) | static_cast<unsigned char>(AsciiUpper(c));
  return packed;
}

Key KeyOf(std::string_view key) {
  if (key.size() > 5) return Key::kOther;
  switch (PackedKey(key)) {
    case PackedKey("X"):
    case PackedKey("SPX"):
      return Key::kStartX;
    case PackedKey("Y"):
    case PackedKey("SPY"):
      return Key::kStartY;
    case PackedKey("EPX"):
      return Key::kEndX;
    case PackedKey("EPY"):
      return Key::kEndY;
    case PackedKey("MPX"):
      return Key::kCentreX;
    case PackedKey("MPY"):
      return Key::kCentreY;
    case PackedKey("R"):
    case PackedKey("RAD"):
      return Key::kRadius;
    case PackedKey("FCOL"):
      return Key::kColour;
    case PackedKey("NAME"):
      return Key::kName;
    case PackedKey("LAYER"):
      return Key::kLayer;
    default:
      return Key::kOther;
  }
}

// Stores one key line's value into the record; keys outside the key table are ignored.
// The number parsers accept letters in either case, so the value needs no upper-cased copy.
void ApplyKeyLine(std::string_view key, std::string_view value, FmcCommand& command) {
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

// Blanks trimmed from both ends, as TrimBlanks does, on a piece of a line.
std::string_view TrimmedPiece(const char* begin, const char* end) {
  while (end != begin && end[-1] == ' ') --end;
  while (begin != end && *begin == ' ') ++begin;
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Splits a key line at its first "=" and hands key and value to apply, unless the line has no
// "=" or its value is empty or "(NULL)".
template <typename ApplyKey>
void ParseKeyLine(std::string_view line, ApplyKey&& apply) {
  // Key lines are short: a plain loop finds the "=" sooner than a library search.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  const char* equals = begin;
  while (equals != end && *equals != '=') ++equals;
  if (equals == end) return;
  const std::string_view key = TrimmedPiece(begin, equals);
  const std::string_view value = TrimmedPiece(equals + 1, end);
  if (value.empty() || (value.size() == 6 && EqualsUpper(value, "(NULL)"))) return;
  apply(key, value);
}

// The skim keeps a coordinate's or the layer's text instead of converting it; everything that
// collecting the layers reads (name, colour) and what sticks to the record for good once set
// (the radius flag) is applied as in a full read.
void SkimKeyLine(std::string_view key, std::string_view value, FmcCommand& command,
                 SkimmedValues& skimmed) {
  using Slot = SkimmedValues::Slot;
  switch (KeyOf(key)) {
    case Key::kStartX:
      skimmed.texts[Slot::kStartX] = value;
      break;
    case Key::kStartY:
      skimmed.texts[Slot::kStartY] = value;
      break;
    case Key::kEndX:
      skimmed.texts[Slot::kEndX] = value;
      break;
    case Key::kEndY:
      skimmed.texts[Slot::kEndY] = value;
      break;
    case Key::kCentreX:
      skimmed.texts[Slot::kCentreX] = value;
      break;
    case Key::kCentreY:
      skimmed.texts[Slot::kCentreY] = value;
      break;
    case Key::kLayer:
      skimmed.texts[Slot::kLayer] = value;
      break;
    case Key::kName:
      // The name is reset with every block and read only for a layer block.
      if (command.Code == fmc_code::kLayer) ApplyKeyLine(key, value, command);
      break;
    case Key::kRadius:
      skimmed.texts[Slot::kRadius] = value;
      ApplyKeyLine(key, value, command);
      break;
    case Key::kColour:
      skimmed.texts[Slot::kColour] = value;
      ApplyKeyLine(key, value, command);
      break;
    default:
      ApplyKeyLine(key, value, command);
      break;
  }
}

bool IsComplete(const FmcCommand& c) {
  const bool start = c.HasStartX && c.HasStartY;
  const bool end = c.HasEndX && c.HasEndY;
  const bool centre = c.HasCentreX && c.HasCentreY;
  switch (c.Code) {
    case fmc_code::kLine:
      return start && end;
    case fmc_code::kArc:
      return centre && (c.HasRadius || (start && end));
    case fmc_code::kPoint:
    case fmc_code::kContourStart:
    case fmc_code::kRapidMove:
    case fmc_code::kLinearMove:
    case fmc_code::kCamContourStart:
      return start;
    case fmc_code::kArcClockwise:
    case fmc_code::kArcCounterClockwise:
      return start && (c.HasRadius || centre);
    case fmc_code::kCamLinearMove:
      return end;
    case fmc_code::kCamArcClockwise:
    case fmc_code::kCamArcCounterClockwise:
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

namespace {

// Finds the next block as ReadNextCommand describes and hands each of its key lines, in order,
// to apply_key; returns whether a block was found.
template <typename ApplyKey>
bool WalkNextBlock(const TextLines& source_lines, std::int32_t& line_index,
                   LineRange& command_lines, FmcCommand& command, ApplyKey&& apply_key) {
  // The index is 32-bit: lines beyond its range cannot be reached.
  const std::size_t end =
      std::min<std::size_t>(source_lines.size(), std::numeric_limits<std::int32_t>::max());
  std::size_t index = line_index > 0 ? static_cast<std::size_t>(line_index) : 0;

  std::string_view line;
  if (index < end) line = source_lines[index];
  while (index < end && !StartsBlock(line)) {
    if (++index < end) line = source_lines.LineAfter(line, index);
  }
  const std::size_t first = index;
  ResetPerBlockFields(command);
  const bool found = index < end;
  if (found) {
    command.Code = ClassifyFirstLine(line);
    // Each key line is parsed as the search for the block's end passes it, so that every line
    // is fetched once; the order of the key lines is kept.
    for (++index; index < end; ++index) {
      line = source_lines.LineAfter(line, index);
      if (StartsBlock(line)) break;
      ParseKeyLine(line, apply_key);
    }
  }
  line_index = static_cast<std::int32_t>(index);
  command_lines = LineRange{&source_lines, first, index - first};
  return found;
}

}  // namespace

bool ReadNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, FmcCommand& command) {
  const bool found = WalkNextBlock(source_lines, line_index, command_lines, command,
                                   [&command](std::string_view key, std::string_view value) {
                                     ApplyKeyLine(key, value, command);
                                   });
  if (found) command.Complete = IsComplete(command);
  return found;
}

bool SkimNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, FmcCommand& command, SkimmedValues& skimmed) {
  return WalkNextBlock(source_lines, line_index, command_lines, command,
                       [&](std::string_view key, std::string_view value) {
                         SkimKeyLine(key, value, command, skimmed);
                       });
}

void SkimmedValues::KeepTexts() {
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    if (texts[slot].data() == nullptr) continue;
    if (texts[slot].data() != kept_[slot].data()) kept_[slot].assign(texts[slot]);
    texts[slot] = kept_[slot];
  }
}

void SettleSkimmedValues(const SkimmedValues& skimmed, FmcCommand& command) {
  using Slot = SkimmedValues::Slot;
  // A failed conversion stores its value too; only the block's own flags tell success, and the
  // next block resets them.
  auto settle = [&skimmed](Slot slot, double& field) {
    const std::string_view text = skimmed.texts[slot];
    if (text.data() != nullptr) field = ParseFmcReal(text).value;
  };
  settle(Slot::kStartX, command.StartX);
  settle(Slot::kStartY, command.StartY);
  settle(Slot::kEndX, command.EndX);
  settle(Slot::kEndY, command.EndY);
  settle(Slot::kCentreX, command.CentreX);
  settle(Slot::kCentreY, command.CentreY);
  settle(Slot::kRadius, command.Radius);
  const std::string_view colour = skimmed.texts[Slot::kColour];
  if (colour.data() != nullptr) command.Colour = ParseFmcInteger(colour).value;
  const std::string_view layer = skimmed.texts[Slot::kLayer];
  if (layer.data() != nullptr) StoreText(layer, command.Layer);
}

}  // namespace korvane
