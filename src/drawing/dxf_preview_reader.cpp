#include "dxf_preview_reader.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#include "drawing/bulge_arc.h"
#include "drawing/dxf_text_parts.h"
#include "platform/file_system.h"
#include "platform/memory_read_stream.h"
#include "platform/text_path.h"
#include "platform/usable_cores.h"

namespace korvane {
namespace {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kPolylineClosed = 1;

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The groups whose value the library takes as a count and allocates room for at once (vertices
// of a light polyline, knots, control and fit points of a spline, vertices of a leader, loops
// and edges of a hatch): a hostile count would make it ask for any amount of memory.
bool IsCountCode(unsigned int code) {
  return code == 72 || code == 73 || code == 74 || code == 76 || code == 90 || code == 91 ||
         code == 93;
}

// Thrown out of the library's reading when a count passes the limit.
struct CountBeyondLimit {};

// Receives the DXF library's events and builds the preview drawing from them.
class DrawingBuilder : public DL_CreationAdapter {
 public:
  DrawingBuilder(PreviewDrawing& drawing, const DrawingLimits& limits)
      : drawing_(drawing), limits_(limits) {}

  bool SawSection() const { return saw_section_; }
  // Set once the entities and vertices passed the limit; reading stops there.
  bool OverLimit() const { return items_ > limits_.max_entities; }
  int Items() const { return items_; }
  bool SawEnd() const { return saw_end_; }

  void Finish() { FinishPolyline(); }

  using DL_CreationAdapter::processCodeValuePair;
  // Called for every group before the library handles it.
  void processCodeValuePair(unsigned int code, const std::string& value) override {
    if (IsCountCode(code) && std::strtol(value.c_str(), nullptr, 10) > limits_.max_entities) {
      throw CountBeyondLimit{};
    }
    if (code != 0) return;
    if (value == "SECTION") saw_section_ = true;
    if (value == "EOF") saw_end_ = true;
  }

  void addLayer(const DL_LayerData& data) override {
    const int colour = attributes.getColor();
    const int index = LayerIndex(data.name);
    PreviewLayer& layer = drawing_.layers[static_cast<std::size_t>(index)];
    layer.aci = colour < 0 ? -colour : colour;
    if (layer.aci == kByBlock || layer.aci > 255) layer.aci = kForegroundAci;
    layer.initially_visible = colour >= 0;
  }

  void addBlock(const DL_BlockData&) override {
    FinishPolyline();
    in_block_ = true;
  }
  void endBlock() override {
    FinishPolyline();
    in_block_ = false;
  }

  void addLine(const DL_LineData& data) override {
    if (!TakeEntity() || !Plain({data.x1, data.y1, data.x2, data.y2})) return;
    Group().segments.push_back({data.x1, data.y1, data.x2, data.y2});
    drawing_.extents.Add(data.x1, data.y1);
    drawing_.extents.Add(data.x2, data.y2);
  }

  void addPoint(const DL_PointData& data) override {
    if (!TakeEntity() || !Plain({data.x, data.y})) return;
    Group().points.push_back({data.x, data.y});
    drawing_.extents.Add(data.x, data.y);
  }

  void addCircle(const DL_CircleData& data) override {
    if (!TakeEntity() || !Plain({data.cx, data.cy, data.radius})) return;
    const double r = std::abs(data.radius);
    Group().circles.push_back({data.cx, data.cy, r});
    drawing_.extents.Add(data.cx - r, data.cy - r);
    drawing_.extents.Add(data.cx + r, data.cy + r);
  }

  void addArc(const DL_ArcData& data) override {
    if (!TakeEntity() || !Plain({data.cx, data.cy, data.radius, data.angle1, data.angle2})) {
      return;
    }
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    // Angles of any size, a whole number of turns apart from where they point: a loop adding
    // turns would never end on a hostile one.
    const double start = std::fmod(data.angle1, 360);
    double sweep = std::fmod(std::fmod(data.angle2, 360) - start, 360);
    if (sweep <= 0) sweep += 360;
    const PreviewArc arc{data.cx, data.cy, std::abs(data.radius), start * kRadiansPerDegree,
                         sweep * kRadiansPerDegree};
    Group().arcs.push_back(arc);
    AddArcToBox(drawing_.extents, arc);
  }

  void addPolyline(const DL_PolylineData& data) override {
    if (!TakeEntity()) return;
    polyline_open_ = true;
    polyline_dropped_ = false;
    polyline_closed_ = (data.flags & kPolylineClosed) != 0;
    polyline_group_ = GroupIndex();
    vertices_.clear();
  }

  void addVertex(const DL_VertexData& data) override {
    if (!polyline_open_) return;
    ++items_;
    if (OverLimit()) return;
    if (!IsPlain({data.x, data.y, data.bulge})) {
      polyline_dropped_ = true;
      return;
    }
    vertices_.push_back({data.x, data.y, data.bulge});
  }

  void endSequence() override { FinishPolyline(); }

 private:
  struct Vertex {
    double x, y, bulge;
  };

  // Every entity ends the polyline before it; entities of blocks are not drawn.
  bool TakeEntity() {
    FinishPolyline();
    if (in_block_) return false;
    ++items_;
    if (OverLimit()) return false;
    ++drawing_.entity_count;
    return true;
  }

  // Whether every value is a number within the limits; an entity with one that is not is
  // counted and left out.
  bool Plain(std::initializer_list<double> values) {
    if (IsPlain(values)) return true;
    ++drawing_.dropped_entities;
    return false;
  }
  bool IsPlain(std::initializer_list<double> values) const {
    return std::all_of(values.begin(), values.end(), [this](double v) {
      return std::fabs(v) <= limits_.max_coordinate;  // false for NaN too
    });
  }

  void FinishPolyline() {
    if (!polyline_open_) return;
    polyline_open_ = false;
    if (polyline_dropped_) {
      ++drawing_.dropped_entities;
      return;
    }
    PenGroup& group = drawing_.groups[static_cast<std::size_t>(polyline_group_)];
    const std::size_t n = vertices_.size();
    if (n == 1) drawing_.extents.Add(vertices_[0].x, vertices_[0].y);
    const std::size_t pieces = polyline_closed_ && n > 1 ? n : n - (n > 0 ? 1 : 0);
    for (std::size_t i = 0; i < pieces; ++i) {
      const Vertex& a = vertices_[i];
      const Vertex& b = vertices_[(i + 1) % n];
      if (const std::optional<PreviewArc> arc = ArcFromBulge(a.x, a.y, b.x, b.y, a.bulge)) {
        group.arcs.push_back(*arc);
        AddArcToBox(drawing_.extents, *arc);
      } else {
        group.segments.push_back({a.x, a.y, b.x, b.y});
        drawing_.extents.Add(a.x, a.y);
        drawing_.extents.Add(b.x, b.y);
      }
    }
  }

  int LayerIndex(const std::string& name) {
    if (last_layer_ >= 0 && name == last_layer_name_) return last_layer_;
    std::string key = UpperAscii(name);
    auto [it, added] =
        layer_indices_.try_emplace(std::move(key), static_cast<int>(drawing_.layers.size()));
    if (added) drawing_.layers.push_back({name, kForegroundAci, true});
    last_layer_name_ = name;
    last_layer_ = it->second;
    return last_layer_;
  }

  // The group of the current entity's layer and resolved colour.
  int GroupIndex() {
    const int layer = LayerIndex(attributes.getLayer());
    int aci = attributes.getColor();
    if (aci == kByLayer) aci = drawing_.layers[static_cast<std::size_t>(layer)].aci;
    if (aci == kByBlock || aci < 0 || aci > 255) aci = kForegroundAci;
    const std::int64_t key = static_cast<std::int64_t>(layer) * 256 + aci;
    if (key == last_group_key_) return last_group_;
    auto [it, added] = group_indices_.try_emplace(key, static_cast<int>(drawing_.groups.size()));
    if (added) {
      PenGroup group;
      group.layer = layer;
      group.aci = aci;
      drawing_.groups.push_back(std::move(group));
    }
    last_group_key_ = key;
    last_group_ = it->second;
    return last_group_;
  }

  PenGroup& Group() { return drawing_.groups[static_cast<std::size_t>(GroupIndex())]; }

  PreviewDrawing& drawing_;
  const DrawingLimits& limits_;
  int items_ = 0;  // entities and vertices met outside blocks
  bool polyline_dropped_ = false;
  bool saw_section_ = false;
  bool saw_end_ = false;
  bool in_block_ = false;
  bool polyline_open_ = false;
  bool polyline_closed_ = false;
  int polyline_group_ = 0;
  std::vector<Vertex> vertices_;
  std::unordered_map<std::string, int> layer_indices_;
  std::string last_layer_name_;
  int last_layer_ = -1;
  std::unordered_map<std::int64_t, int> group_indices_;
  std::int64_t last_group_key_ = -1;
  int last_group_ = -1;
};

// One reader over one text.
struct PartRead {
  PreviewDrawing drawing;
  bool saw_section = false;
  bool saw_end = false;
  bool failed = false;
  bool over_limit = false;
  int items = 0;  // entities and vertices
};

PartRead ReadPart(std::string text, const DrawingLimits& limits) {
  PartRead part;
  DrawingBuilder builder(part.drawing, limits);
  // The library reads from a stream in memory: its own file loop never ends on a read error (a
  // folder, say), and only its reading from a C stream reports every group to the builder.
  // It throws where a count in the file asks for more memory than there is.
  const MemoryReadStream memory(text);
  std::FILE* stream = memory.Stream();
  if (stream == nullptr) return part;
  try {
    DL_Dxf dxf;
    // The library sets up its reading state in its whole-input readers only, not in its
    // constructor; reading nothing through one of them sets it up without a callback.
    std::stringstream nothing;
    dxf.in(nothing, &builder);
    while (!builder.OverLimit() && dxf.readDxfGroups(stream, &builder)) {
    }
    builder.Finish();
    part.over_limit = builder.OverLimit();
    part.items = builder.Items();
  } catch (const CountBeyondLimit&) {
    part.over_limit = true;
  } catch (const std::exception&) {
    part.failed = true;
  }
  part.saw_section = builder.SawSection();
  part.saw_end = builder.SawEnd();
  return part;
}

// Appends a later part's drawing: its layers and pen groups join those of the same name and
// colour, so that the result is what one reader over the whole text would have built.
void AppendPart(PreviewDrawing& into, PreviewDrawing&& part) {
  std::unordered_map<std::string, int> layers;
  for (std::size_t i = 0; i < into.layers.size(); ++i) {
    layers.emplace(UpperAscii(into.layers[i].name), static_cast<int>(i));
  }
  std::vector<int> layer_of(part.layers.size());
  for (std::size_t i = 0; i < part.layers.size(); ++i) {
    auto [it, added] =
        layers.try_emplace(UpperAscii(part.layers[i].name), static_cast<int>(into.layers.size()));
    if (added) into.layers.push_back(std::move(part.layers[i]));
    layer_of[i] = it->second;
  }
  std::unordered_map<std::int64_t, std::size_t> groups;
  for (std::size_t i = 0; i < into.groups.size(); ++i) {
    groups.emplace(static_cast<std::int64_t>(into.groups[i].layer) * 256 + into.groups[i].aci, i);
  }
  for (PenGroup& group : part.groups) {
    group.layer = layer_of[static_cast<std::size_t>(group.layer)];
    auto [it, added] = groups.try_emplace(static_cast<std::int64_t>(group.layer) * 256 + group.aci,
                                          into.groups.size());
    if (added) {
      into.groups.push_back(std::move(group));
      continue;
    }
    PenGroup& target = into.groups[it->second];
    target.segments.insert(target.segments.end(), group.segments.begin(), group.segments.end());
    target.circles.insert(target.circles.end(), group.circles.begin(), group.circles.end());
    target.arcs.insert(target.arcs.end(), group.arcs.begin(), group.arcs.end());
    target.points.insert(target.points.end(), group.points.begin(), group.points.end());
  }
  if (!part.extents.empty) {
    into.extents.Add(part.extents.min_x, part.extents.min_y);
    into.extents.Add(part.extents.max_x, part.extents.max_y);
  }
  into.entity_count += part.entity_count;
  into.dropped_entities += part.dropped_entities;
}

// Below this size one reader is quick enough, and more would only add their start.
constexpr std::size_t kBytesPerReader = 4'000'000;
constexpr unsigned kMostReaders = 4;

int ReadersFor(std::size_t bytes) {
  const unsigned cores = UsableCores();
  const std::size_t by_size = bytes / kBytesPerReader;
  return static_cast<int>(
      std::min<std::size_t>({cores, kMostReaders, std::max<std::size_t>(by_size, 1)}));
}

PreviewReadResult Result(PartRead&& read) {
  if (read.over_limit) return {PreviewReadStatus::TooLarge, {}};
  if (read.failed) return {PreviewReadStatus::ReaderFailed, {}};
  if (!read.saw_section) return {PreviewReadStatus::NotDxf, {}};
  return {read.saw_end ? PreviewReadStatus::Ok : PreviewReadStatus::Incomplete,
          std::move(read.drawing)};
}

}  // namespace

PreviewReadResult ParsePreviewDrawing(std::string bytes, int readers, const DrawingLimits& limits) {
  if (bytes.size() > limits.max_bytes) return {PreviewReadStatus::TooLarge, {}};
  if (readers <= 0) readers = ReadersFor(bytes.size());
  const std::optional<DxfTextParts> cut =
      readers > 1 ? CutDxfText(bytes, readers) : std::optional<DxfTextParts>{};
  if (!cut) return Result(ReadPart(std::move(bytes), limits));

  // Every part but the last ends its entities as the whole text would end them.
  const std::string_view text = bytes;
  const std::string_view head = text.substr(0, cut->head_end);
  constexpr std::string_view kClose = "  0\nENDSEC\n  0\nEOF\n";
  std::vector<std::string> texts;
  std::size_t from = cut->head_end;
  for (std::size_t to : cut->cuts) {
    texts.push_back(std::string(head).append(text.substr(from, to - from)).append(kClose));
    from = to;
  }
  texts.push_back(std::string(head).append(text.substr(from)));

  // The first part on this thread, the others each on their own. The library counts the lines
  // it reads in a function-static number that nothing reads; the readers share nothing else.
  std::vector<PartRead> reads(texts.size());
  std::vector<std::thread> others;
  for (std::size_t i = 1; i < texts.size(); ++i) {
    try {
      others.emplace_back(
          [&reads, &texts, &limits, i] { reads[i] = ReadPart(std::move(texts[i]), limits); });
    } catch (const std::system_error&) {
      reads[i] = ReadPart(std::move(texts[i]), limits);
    }
  }
  reads[0] = ReadPart(std::move(texts[0]), limits);
  for (std::thread& other : others) other.join();

  PartRead whole = std::move(reads[0]);
  for (std::size_t i = 1; i < reads.size(); ++i) {
    whole.failed = whole.failed || reads[i].failed;
    whole.over_limit = whole.over_limit || reads[i].over_limit;
    whole.items += reads[i].items;
    AppendPart(whole.drawing, std::move(reads[i].drawing));
  }
  // Each part kept to the limit alone; together they may not pass it either.
  whole.over_limit = whole.over_limit || whole.items > limits.max_entities;
  whole.saw_end = reads.back().saw_end;
  return Result(std::move(whole));
}

PreviewReadResult ReadPreviewDrawing(const std::string& path, const DrawingLimits& limits) {
  // Only a regular file: a device or a pipe could be read for ever.
  std::error_code error;
  if (!std::filesystem::is_regular_file(PathFromText(path), error)) {
    return {PreviewReadStatus::CannotOpen, {}};
  }
  std::string bytes;
  const std::size_t cap = limits.max_bytes < SIZE_MAX ? limits.max_bytes + 1 : SIZE_MAX;
  if (MakeNativeFileSystem()->ReadBytes(path, cap, bytes) != 0) {
    return {PreviewReadStatus::CannotOpen, {}};
  }
  return ParsePreviewDrawing(std::move(bytes), 0, limits);
}

std::string PreviewReadMessage(PreviewReadStatus status, const std::string& path) {
  switch (status) {
    case PreviewReadStatus::Ok:
      return "";
    case PreviewReadStatus::CannotOpen:
      return "Die Datei\n" + path + "\nkann nicht gelesen werden.";
    case PreviewReadStatus::NotDxf:
      return "Die Datei\n" + path + "\nenthält keine DXF-Zeichnung.";
    case PreviewReadStatus::Incomplete:
      return "Die DXF-Datei ist unvollständig (ohne EOF): gezeigt wird, was gelesen werden konnte.";
    case PreviewReadStatus::ReaderFailed:
      return "Die Datei\n" + path + "\nkann nicht als DXF-Zeichnung gelesen werden.";
    case PreviewReadStatus::TooLarge:
      return "Die Datei\n" + path + "\nist zu groß, um gezeigt zu werden.";
  }
  return "";
}

}  // namespace korvane
