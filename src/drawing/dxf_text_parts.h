#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace korvane {

// Where a DXF text may be cut so that several readers read its entities at once. Each reader
// gets the head (everything before the first entity: header, tables, blocks) and then its own
// run of entities; every cut lies at the start of a top-level entity, never inside a polyline's
// vertices.
struct DxfTextParts {
  std::size_t head_end = 0;       // the first byte after the ENTITIES section's opening
  std::size_t entities_end = 0;   // the start of the section's closing "0 ENDSEC"
  std::vector<std::size_t> cuts;  // ascending, within (head_end, entities_end)
};

// About parts - 1 cuts at even distances through the entities. nullopt where the text cannot be
// cut so that the DXF reader still sees the same groups: no ENTITIES section, a group code that
// is not a plain decimal number, a line the reader would split (1023 bytes or more) or one with
// a NUL byte before the ENTITIES section ends, or no entity to cut at.
std::optional<DxfTextParts> CutDxfText(std::string_view text, int parts);

}  // namespace korvane
