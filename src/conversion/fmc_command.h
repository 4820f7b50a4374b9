#pragma once

#include <cstdint>
#include <string>

namespace korvane {

// One parsed FMC command block. Field order is part of the record's definition.
struct FmcCommand {
  std::int32_t Code = 0;
  double StartX = 0;
  double EndX = 0;
  double CentreX = 0;
  double StartY = 0;
  double EndY = 0;
  double CentreY = 0;
  double Radius = 0;
  std::int32_t Colour = 0;
  bool HasStartX = false;
  bool HasEndX = false;
  bool HasCentreX = false;
  bool HasStartY = false;
  bool HasEndY = false;
  bool HasCentreY = false;
  bool HasRadius = false;
  bool HasColour = false;
  bool Complete = false;
  std::string Name;
  std::string Layer;
  // Not part of the record's layout: whether this block itself gave a radius (HasRadius stays
  // set from earlier blocks). Reset per block like the other per-block flags.
  bool RadiusInBlock = false;
};

// Command codes of the bracket words.
namespace fmc_code {
inline constexpr std::int32_t kNone = 0;
inline constexpr std::int32_t kLine = 400;
inline constexpr std::int32_t kArc = 403;
inline constexpr std::int32_t kPoint = 404;
// Contour and CAM commands: they go to the contour hook and write nothing.
inline constexpr std::int32_t kContourStart = 1000;            // [KONTANFG]
inline constexpr std::int32_t kContourEnd = 1001;              // [KONTENDE]
inline constexpr std::int32_t kRapidMove = 1100;               // [G0]
inline constexpr std::int32_t kLinearMove = 1101;              // [G1]
inline constexpr std::int32_t kArcClockwise = 1102;            // [G2]
inline constexpr std::int32_t kArcCounterClockwise = 1103;     // [G3]
inline constexpr std::int32_t kCamContourStart = 2000;         // [CAD_F_S]
inline constexpr std::int32_t kCamContourEnd = 2001;           // [KO'AB_N2]
inline constexpr std::int32_t kCamLinearMove = 2101;           // [N'G1-XYZ]
inline constexpr std::int32_t kCamArcClockwise = 2102;         // [N'G2R-XY]
inline constexpr std::int32_t kCamArcCounterClockwise = 2103;  // [N'G3R-XY]
inline constexpr std::int32_t kLayer = 5000;
inline constexpr std::int32_t kCad = 5001;
inline constexpr std::int32_t kCam = 5002;
}  // namespace fmc_code

}  // namespace korvane
