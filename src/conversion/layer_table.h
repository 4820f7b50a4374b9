#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "fmc_command.h"

namespace korvane {

struct LayerEntry {
  std::string Name;             // empty = slot not in use
  std::int32_t FmcColour = -1;  // -1 = none
  std::int32_t AciColour = 0;
};

inline constexpr int kLayerSlots = 30;
inline constexpr int kFirstFileLayerSlot = 9;

struct LayerTable {
  std::array<LayerEntry, kLayerSlots> Layers;
  std::int32_t NextLayerSlot = kFirstFileLayerSlot;
};

void InitLayerTable(LayerTable& table);
void RegisterLayer(LayerTable& table, const FmcCommand& command);
void MapLayerColours(LayerTable& table);
// After the first pass: MapLayerColours, then every colour below 1 becomes 7.
void ApplyColourFallback(LayerTable& table);
std::int32_t FmcColourToAci(std::int32_t fmc_colour);
std::string SanitizeLayerName(std::string_view name);
std::int32_t FindLayerIndex(const LayerTable& table, const FmcCommand& command);

// FindLayerIndex for the elements of one job once its layer table is complete: each layer text
// is searched for once and its index remembered, up to a bound that keeps a file with millions
// of distinct layer texts from filling the memory.
class LayerIndexLookup {
 public:
  explicit LayerIndexLookup(const LayerTable& table) : table_(table) {}
  std::int32_t Find(const FmcCommand& command);

 private:
  static constexpr std::size_t kMaxRemembered = 4096;
  const LayerTable& table_;
  std::unordered_map<std::string, std::int32_t> known_;
  // The layer text carries over from block to block, so most blocks ask for the text of the
  // one before: its entry in the map (entries stay where they are) costs one comparison.
  const std::pair<const std::string, std::int32_t>* last_ = nullptr;
};

}  // namespace korvane
