#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "fmc_command.h"
#include "platform/text_lines.h"

namespace korvane {

// Finds the next command block of source_lines from line_index on, leaves its lines in
// command_lines, and parses it into command (only the per-block fields are reset first).
// Returns false when no line beginning with "[" remains.
bool ReadNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, FmcCommand& command);

// The texts of the record's carried-over fields that a skimmed block sequence gave last: each
// coordinate and the layer, which the skim leaves unconverted, and the radius and the colour,
// which it applies (a view into the source lines; no data when none was given). Settled over
// the record a later read goes on from, they give the record that read would have reached.
struct SkimmedValues {
  enum Slot {
    kStartX,
    kStartY,
    kEndX,
    kEndY,
    kCentreX,
    kCentreY,
    kLayer,
    kRadius,
    kColour,
    kSlotCount
  };
  std::array<std::string_view, kSlotCount> texts{};
  // Copies the noted texts out of the source lines before those are reused.
  void KeepTexts();

 private:
  std::array<std::string, kSlotCount> kept_{};
};

// Reads the next block like ReadNextCommand, but for collecting the layers only: the code, the
// name of a layer block, the colour and the radius are applied to command as ReadNextCommand
// applies them; the coordinates and the layer are only noted in skimmed, and Complete is not
// computed. Converting millions of coordinates twice is what this saves.
bool SkimNextCommand(const TextLines& source_lines, std::int32_t& line_index,
                     LineRange& command_lines, FmcCommand& command, SkimmedValues& skimmed);

// Converts what skimmed holds into command, which then holds what ReadNextCommand would have
// left in it after the same blocks (its per-block flags aside, which the next block resets).
// The radius and colour flags are not touched: they only ever turn true, so a record that went
// on from a later point of the same text has them already.
void SettleSkimmedValues(const SkimmedValues& skimmed, FmcCommand& command);

// Blanks are the space character only.
std::string_view TrimRightBlanks(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

}  // namespace korvane
