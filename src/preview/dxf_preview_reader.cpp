/*
 * Turns DXF bytes into segments, points, circles and arcs, grouped by layer and pen colour.
 * ReadPreviewDrawing loads a file and passes its bytes to ParsePreviewDrawing, where the DXF
 * library calls a DrawingBuilder back as it reads. Simple entities are stored at once; a polyline
 * gathers its vertices and is stored when a later event ends it. The builder writes straight into
 * the result's drawing, and Finish has to follow the last group, or a polyline still open would be
 * lost.
 */
#include "dxf_preview_reader.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdint>
#include <exception>
#include <cstdio>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "preview/bulge_arc.h"

namespace korvane {
namespace {

constexpr int kByBlock = 0;
constexpr int kByLayer = 256;
constexpr int kPolylineClosed = 1;

// Changes only a to z, whatever the locale; the bytes of other characters stay as they are.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Receives the DXF library's events and builds the preview drawing from them.
class DrawingBuilder : public DL_CreationAdapter {
 public:
  explicit DrawingBuilder(PreviewDrawing& drawing) : drawing_(drawing) {}

  bool SawSection() const { return saw_section_; }
  bool SawEnd() const { return saw_end_; }

  void Finish() { FinishPolyline(); }

  using DL_CreationAdapter::processCodeValuePair;
  // Notes the two markers by which ParsePreviewDrawing judges the input.
  void processCodeValuePair(unsigned int code, const std::string& value) override {
    if (code != 0) return;
    if (value == "SECTION") saw_section_ = true;
    if (value == "EOF") saw_end_ = true;
  }

  void addLayer(const DL_LayerData& data) override {
    const int colour = attributes.getColor();
    // A layer already known keeps its index, and this definition overwrites its colour and
    // visibility.
    const int index = LayerIndex(data.name);
    PreviewLayer& layer = drawing_.layers[static_cast<std::size_t>(index)];
    // The sign says whether the layer is on, the magnitude which colour it has: -3 becomes colour
    // 3, hidden at first.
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
    if (!TakeEntity()) return;
    Group().segments.push_back({data.x1, data.y1, data.x2, data.y2});
    drawing_.extents.Add(data.x1, data.y1);
    drawing_.extents.Add(data.x2, data.y2);
  }

  void addPoint(const DL_PointData& data) override {
    if (!TakeEntity()) return;
    Group().points.push_back({data.x, data.y});
    drawing_.extents.Add(data.x, data.y);
  }

  void addCircle(const DL_CircleData& data) override {
    if (!TakeEntity()) return;
    // A negative radius would swap the corners added to the extents.
    const double r = std::abs(data.radius);
    Group().circles.push_back({data.cx, data.cy, r});
    drawing_.extents.Add(data.cx - r, data.cy - r);
    drawing_.extents.Add(data.cx + r, data.cy + r);
  }

  void addArc(const DL_ArcData& data) override {
    if (!TakeEntity()) return;
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
    // From 350 to 10 degrees this is -340, which the loop turns into 20. Equal angles become 360,
    // a full circle.
    double sweep = data.angle2 - data.angle1;
    while (sweep <= 0) sweep += 360;
    if (sweep > 360) sweep = std::fmod(sweep, 360);
    const PreviewArc arc{data.cx, data.cy, std::abs(data.radius), data.angle1 * kRadiansPerDegree,
                         sweep * kRadiansPerDegree};
    Group().arcs.push_back(arc);
    AddArcToBox(drawing_.extents, arc);
  }

  void addPolyline(const DL_PolylineData& data) override {
    if (!TakeEntity()) return;
    polyline_open_ = true;
    polyline_closed_ = (data.flags & kPolylineClosed) != 0;
    // Resolved now, because FinishPolyline may run when attributes already describes the next
    // entity.
    polyline_group_ = GroupIndex();
    vertices_.clear();
  }

  void addVertex(const DL_VertexData& data) override {
    // Vertices of a polyline inside a block are dropped here, since addPolyline returned before
    // opening one.
    if (polyline_open_) vertices_.push_back({data.x, data.y, data.bulge});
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
    // A polyline counts once, however many pieces it has.
    ++drawing_.entity_count;
    return true;
  }

  void FinishPolyline() {
    // Callers need not know whether a polyline is open; a repeated call does nothing.
    if (!polyline_open_) return;
    polyline_open_ = false;
    PenGroup& group = drawing_.groups[static_cast<std::size_t>(polyline_group_)];
    const std::size_t n = vertices_.size();
    // A lone vertex yields no piece to draw but still widens the extents.
    if (n == 1) drawing_.extents.Add(vertices_[0].x, vertices_[0].y);
    // Four vertices give 3 pieces when open and 4 when closed, the last running from vertex 3 back
    // to 0 through the modulo below. With no vertices, the inner test keeps the unsigned n - 1
    // from wrapping round.
    const std::size_t pieces = polyline_closed_ && n > 1 ? n : n - (n > 0 ? 1 : 0);
    for (std::size_t i = 0; i < pieces; ++i) {
      const Vertex& a = vertices_[i];
      const Vertex& b = vertices_[(i + 1) % n];
      // A vertex's bulge shapes the piece that starts there; without an arc the piece is a
      // straight segment.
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
    // Spares a run of entities on one layer the upper-casing and lookup. The index test matters at
    // the start, when an empty name would equal the empty last_layer_name_.
    if (last_layer_ >= 0 && name == last_layer_name_) return last_layer_;
    std::string key = UpperAscii(name);
    // Keyed in upper case, so "Walls" and "WALLS" share one layer, listed under the spelling met
    // first.
    auto [it, added] = layer_indices_.try_emplace(std::move(key), static_cast<int>(drawing_.layers.size()));
    // A layer that an entity names before any definition starts visible in the foreground colour.
    if (added) drawing_.layers.push_back({name, kForegroundAci, true});
    last_layer_name_ = name;
    last_layer_ = it->second;
    return last_layer_;
  }

  // The group of the current entity's layer and resolved colour.
  int GroupIndex() {
    const int layer = LayerIndex(attributes.getLayer());
    int aci = attributes.getColor();
    // Takes the layer's colour as known at this moment; a later addLayer does not recolour groups
    // already chosen.
    if (aci == kByLayer) aci = drawing_.layers[static_cast<std::size_t>(layer)].aci;
    if (aci == kByBlock || aci < 0 || aci > 255) aci = kForegroundAci;
    // One number for the pair: aci is at most 255 here, so layer 2 with colour 7 gives 519, which
    // no other pair does.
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
  // Real keys are never negative, so -1 matches none.
  std::int64_t last_group_key_ = -1;
  int last_group_ = -1;
};

}  // namespace

PreviewReadResult ParsePreviewDrawing(std::string bytes) {
  PreviewReadResult result;
  DrawingBuilder builder(result.drawing);
  // The library reads from a stream in memory: its own file loop never ends on a read error (a
  // folder, say), and only its reading from a C stream reports every group to the builder.
  // It throws where a count in the file asks for more memory than there is.
  std::FILE* stream = bytes.empty() ? nullptr : fmemopen(bytes.data(), bytes.size(), "r");
  // Empty input has no stream, skips the reading and ends as NotDxf below.
  if (stream != nullptr) {
    try {
      DL_Dxf dxf;
      // The library sets up its reading state in its whole-input readers only, not in its
      // constructor; reading nothing through one of them sets it up without a callback.
      std::stringstream nothing;
      dxf.in(nothing, &builder);
      while (dxf.readDxfGroups(stream, &builder)) {
      }
      builder.Finish();
    } catch (const std::exception&) {
      std::fclose(stream);
      return {PreviewReadStatus::ReaderFailed, {}};
    }
    std::fclose(stream);
  }
  // Tested before EOF, so input with neither marker is NotDxf rather than Incomplete. An
  // incomplete drawing keeps what was read.
  if (!builder.SawSection()) return {PreviewReadStatus::NotDxf, {}};
  if (!builder.SawEnd()) result.status = PreviewReadStatus::Incomplete;
  return result;
}

PreviewReadResult ReadPreviewDrawing(const std::string& path) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  QFile file(name);
  // Only a regular file: a device or a pipe could be read for ever.
  if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly)) {
    return {PreviewReadStatus::CannotOpen, {}};
  }
  const QByteArray bytes = file.readAll();
  // readAll returns the bytes it got even after an error, so the error state has to be asked for.
  if (file.error() != QFileDevice::NoError) return {PreviewReadStatus::CannotOpen, {}};
  return ParsePreviewDrawing(bytes.toStdString());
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
  }
  // Reached only by a value outside the enumeration; having no default lets compilers warn about
  // an unhandled status.
  return "";
}

}  // namespace korvane
