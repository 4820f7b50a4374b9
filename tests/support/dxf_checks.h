#pragma once

#include <string>

namespace korvane::testing {

// Checks of a whole DXF document that hold for every input, whatever the drawing. Each returns
// an empty text when the check holds, or a description of the first fault found.

// The head keeps its shape: each of the eight header slots holds exactly ten bytes of number
// text, followed by CR LF, and none still holds its placeholder.
std::string HeaderSlotFault(const std::string& dxf);

// The document is a sequence of group-code and value lines, each ended by CR LF, and it ends
// with the end-of-file record.
std::string StructureFault(const std::string& dxf);

// Every coordinate, radius and bulge value is decimal number text (no spelling of infinity or
// not-a-number).
std::string NumberFault(const std::string& dxf);

// All three of the above.
std::string DocumentFault(const std::string& dxf);

// How many entities of the type the document holds (a line with exactly the type name that
// follows a "  0" group code).
int CountEntities(const std::string& dxf, const std::string& type);

}  // namespace korvane::testing
