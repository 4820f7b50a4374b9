#pragma once

#include <string_view>

#include "extents.h"
#include "fmc_command.h"
#include "result_code.h"

namespace korvane {

class DxfLineWriter;
class TextWriter;

// The LINE and the POINT of a complete command, each one unit: it grows the extents by the
// element's points and returns kConverted, or its write-failure code when any write of the
// unit failed. The arc forms are in arc_output.h.
ResultCode WriteLineEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                           Extents& extents);
ResultCode WritePointEntity(TextWriter& out, const FmcCommand& command, std::string_view layer_name,
                            Extents& extents);

// What the LINE and the POINT add to the extents.
void ExtendByLineEntity(Extents& extents, const FmcCommand& command);
void ExtendByPointEntity(Extents& extents, const FmcCommand& command);

// The colour pair before the end of every entity: the ACI colour of the element's held FCOL,
// 0 when no FCOL was given, and no pair at all for a negative colour.
void WriteEntityColour(DxfLineWriter& lines, const FmcCommand& command);

}  // namespace korvane
