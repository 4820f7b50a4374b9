#include "layer_table.h"

#include <array>
#include <string_view>

namespace korvane {
namespace {

constexpr std::string_view kBuiltInNames[] = {"Korvane", "NC-Programm", "Konstruktion"};
// Characters that DXF readers do not accept in a layer name.
constexpr std::string_view kReplacedCharacters = " \"'*,/:<=>?\\|";

// Only the ASCII letters change; the names are 8-bit text in the ANSI code page.
std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// What each byte compares as: table names upper-cased, element layers also sanitised.
struct CharFolding {
  std::array<char, 256> upper{};
  std::array<char, 256> sanitized_upper{};
};

constexpr CharFolding kFolding = [] {
  CharFolding folding;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    folding.upper[byte] = upper;
    folding.sanitized_upper[byte] =
        kReplacedCharacters.find(c) != std::string_view::npos ? '_' : upper;
  }
  return folding;
}();

// Whether a table entry's name, upper-cased, equals an element's layer, sanitized and
// upper-cased; character by character, because it runs once per table entry and element.
bool SameLayerName(std::string_view entry_name, std::string_view layer) {
  if (entry_name.size() != layer.size()) return false;
  for (std::size_t i = 0; i < layer.size(); ++i) {
    if (kFolding.upper[static_cast<unsigned char>(entry_name[i])] !=
        kFolding.sanitized_upper[static_cast<unsigned char>(layer[i])]) {
      return false;
    }
  }
  return true;
}

}  // namespace

void InitLayerTable(LayerTable& table) {
  for (int i = 0; i < kLayerSlots; ++i) {
    table.Layers[i].Name = i < 3 ? std::string(kBuiltInNames[i]) : std::string();
  }
  for (LayerEntry& layer : table.Layers) layer.FmcColour = -1;
  table.NextLayerSlot = kFirstFileLayerSlot;
  MapLayerColours(table);
}

void RegisterLayer(LayerTable& table, const FmcCommand& command) {
  const std::string candidate = UpperAscii(SanitizeLayerName(command.Name));
  // Built-in and empty slots count too: an unnamed layer matches an empty slot and adds nothing.
  for (const LayerEntry& layer : table.Layers) {
    if (UpperAscii(layer.Name) == candidate) return;
  }
  if (table.NextLayerSlot >= kLayerSlots) return;
  LayerEntry& slot = table.Layers[table.NextLayerSlot];
  slot.Name = candidate;
  slot.FmcColour = command.HasColour ? command.Colour : 0;
  ++table.NextLayerSlot;
}

void MapLayerColours(LayerTable& table) {
  for (LayerEntry& layer : table.Layers) layer.AciColour = FmcColourToAci(layer.FmcColour);
}

void ApplyColourFallback(LayerTable& table) {
  MapLayerColours(table);
  for (LayerEntry& layer : table.Layers) {
    if (layer.AciColour < 1) layer.AciColour = 7;
  }
}

std::int32_t FmcColourToAci(std::int32_t fmc_colour) {
  static constexpr std::int32_t kAci[16] = {7, 172, 94, 132, 242, 202, 54, 8,
                                            9, 5,   3,  4,   1,   6,   2,  7};
  if (fmc_colour < 0 || fmc_colour > 15) return 0;
  return kAci[fmc_colour];
}

std::string SanitizeLayerName(std::string_view name) {
  std::string result(name);
  for (char& c : result) {
    if (kReplacedCharacters.find(c) != std::string_view::npos) c = '_';
  }
  return result;
}

std::int32_t FindLayerIndex(const LayerTable& table, const FmcCommand& command) {
  if (command.Layer.empty()) return 0;
  // Entry 0 is where unknown layers land anyway, so it is not searched.
  for (int i = 1; i < kLayerSlots; ++i) {
    if (SameLayerName(table.Layers[i].Name, command.Layer)) return i;
  }
  return 0;
}

std::int32_t LayerIndexLookup::Find(const FmcCommand& command) {
  if (last_ != nullptr && command.Layer == last_->first) return last_->second;
  auto known = known_.find(command.Layer);
  if (known == known_.end()) {
    const std::int32_t index = FindLayerIndex(table_, command);
    if (known_.size() >= kMaxRemembered) return index;
    known = known_.emplace(command.Layer, index).first;
  }
  last_ = &*known;
  return known->second;
}

}  // namespace korvane
