/*
 * Skims stretches of the text apart from one another and joins them into what a single first pass
 * over the whole text would give. SkimChunk starts from an empty record, so a chunk knows only
 * what its own blocks gave. FirstPassJoin::Add supplies what came before, so chunks must be added
 * in text order.
 */
#include "first_pass_chunk.h"

#include <utility>

#include "fmc_numbers.h"

namespace korvane {
namespace {

GivenTexts Kept(const SkimmedValues& skimmed) {
  GivenTexts texts;
  for (std::size_t slot = 0; slot < SkimmedValues::kSlotCount; ++slot) {
    if (skimmed.texts[slot].data() != nullptr) texts[slot].emplace(skimmed.texts[slot]);
  }
  return texts;
}

SkimmedValues Viewed(const GivenTexts& texts) {
  SkimmedValues skimmed;
  for (std::size_t slot = 0; slot < SkimmedValues::kSlotCount; ++slot) {
    // The views point into texts, which must outlive the result.
    if (texts[slot]) skimmed.texts[slot] = *texts[slot];
  }
  return skimmed;
}

}  // namespace

void FirstPassChunk::Clear() {
  first_byte = 0;
  source.size = 0;
  lines.clear();
  layer_blocks.clear();
  texts = GivenTexts{};
  has_radius = false;
  has_colour = false;
  stopped = false;
}

void SkimChunk(FirstPassChunk& chunk, const std::atomic<bool>& stop_requested) {
  TextLines& lines = chunk.lines;
  lines.AssignBorrowedContent(chunk.source.data(), chunk.source.size);
  FmcCommand command;
  SkimmedValues skimmed;
  LineRange block;
  const auto note_layer = [&chunk](const FmcCommand& layer, const SkimmedValues& given) {
    const bool colour_given = given.texts[SkimmedValues::kColour].data() != nullptr;
    chunk.layer_blocks.push_back({layer.Name, colour_given, layer.Colour, layer.HasColour});
  };
  chunk.stopped = !SkimStretch(lines, command, skimmed, block, note_layer, [&stop_requested] {
    return stop_requested.load(std::memory_order_relaxed);
  });
  chunk.texts = Kept(skimmed);
  chunk.has_radius = command.HasRadius;
  chunk.has_colour = command.HasColour;
}

bool FirstPassJoin::Add(const FirstPassChunk& chunk) {
  // Copied before this chunk's own texts are merged below, so the start holds only what earlier
  // chunks gave.
  starts_.push_back({chunk.first_byte, texts_});
  for (const SkimmedLayerBlock& block : chunk.layer_blocks) {
    FmcCommand layer;
    layer.Code = fmc_code::kLayer;
    layer.Name = block.name;
    // If an earlier chunk ended with FCOL=5, a layer before this chunk's first FCOL gets 5. A
    // malformed FCOL=12x still counts as given and stores 12, without setting the flag.
    layer.Colour = block.colour_given ? block.colour : colour_;
    layer.HasColour = has_colour_ || block.has_colour;
    RegisterLayer(layers_, layer);
  }
  for (std::size_t slot = 0; slot < SkimmedValues::kSlotCount; ++slot) {
    if (chunk.texts[slot]) texts_[slot] = chunk.texts[slot];
  }
  if (chunk.texts[SkimmedValues::kColour]) {
    colour_ = ParseFmcInteger(*chunk.texts[SkimmedValues::kColour]).value;
  }
  has_colour_ = has_colour_ || chunk.has_colour;
  has_radius_ = has_radius_ || chunk.has_radius;
  // A stopped chunk has been merged all the same.
  return !chunk.stopped;
}

FmcCommand FirstPassJoin::Record() const {
  FmcCommand record;
  record.HasRadius = has_radius_;
  record.HasColour = has_colour_;
  return RecordAt(texts_, record);
}

FmcCommand RecordAt(const GivenTexts& texts_before, const FmcCommand& pass_start) {
  FmcCommand record = pass_start;
  // Settles values only; the Has flags stay as pass_start had them.
  SettleSkimmedValues(Viewed(texts_before), record);
  return record;
}

}  // namespace korvane
