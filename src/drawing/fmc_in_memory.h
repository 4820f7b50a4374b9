#pragma once

#include <string>

#include "conversion/result_code.h"

namespace korvane {

// What converting an FMC text in memory gave: the engine's result code and text, and on
// success the DXF document.
struct FmcInMemory {
  ResultCode code = result_code::kConverted;
  std::string status_text;
  std::string dxf;
};

// Converts the bytes of an FMC file into DXF text with the conversion engine, the same
// conversion a batch run makes, without reading or writing any file. source_name is the name
// the result text gives the source.
FmcInMemory ConvertFmcInMemory(std::string fmc, const std::string& source_name);

}  // namespace korvane
