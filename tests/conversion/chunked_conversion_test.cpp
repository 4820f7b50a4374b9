#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/command_output.h"
#include "conversion/conversion_engine.h"
#include "conversion/dxf_entities.h"
#include "conversion/extents.h"
#include "conversion/stretch_extents.h"
#include "conversion/unit_recorder.h"
#include "support/memory_file_system.h"

namespace korvane {
namespace {

constexpr const char* kSource = "/job/in/teil.fmc";
constexpr const char* kTarget = "/job/out/teil.dxf";

// Many blocks whose carried-over fields change at different rhythms, so that every chunk
// start falls where some field was given long before and others just before.
std::string CarriedFieldsDrawing(int blocks) {
  // A layer before any colour was given; more layer names than the table has slots.
  std::string text = "Kopfzeile\r\n[CAD]\r\n[LAYER]\r\nNAME=Erste\r\n";
  for (int i = 0; i < blocks; ++i) {
    const std::string n = std::to_string(i);
    if (i % 17 == 0) text += "[LAYER]\r\nNAME=L" + std::to_string(i % 5) + "\r\nFCOL=" + n + "\r\n";
    // Layers that take the colour an earlier block gave, or keep an invalid one's value.
    if (i % 13 == 5) text += "[LAYER]\r\nNAME=N" + std::to_string(i % 37) + "\r\n";
    if (i % 29 == 7) text += "[LAYER]\r\nNAME=B" + n + "\r\nFCOL=zz\r\n";
    switch (i % 6) {
      case 0:
        text += "[NCAD400]\r\nSPX=" + n + "\r\nSPY=1.5\r\nEPX=-" + n + "\r\nEPY=2\r\n";
        if (i % 4 == 0) text += "LAYER=L" + std::to_string(i % 5) + "\r\n";
        break;
      case 1:  // the radius, once given, holds for the arcs after it
        text += "[NCAD403]\r\nMPX=" + n + "\r\nMPY=3\r\n";
        if (i % 5 == 1) text += "RAD=" + std::to_string(i % 7 + 1) + ".25\r\n";
        break;
      case 2:  // start and end from here, centre from an earlier block
        text += "[NCAD403]\r\nSPX=" + n + "\r\nSPY=0\r\nEPX=0\r\nEPY=" + n + "\r\nMPX=0\r\n";
        break;
      case 3:
        text += "[NCAD404]\r\nX=" + n + ".125\r\nY=-" + n + "\r\n";
        if (i % 9 == 3) text += "FCOL=" + std::to_string(i % 16) + "\r\n";
        break;
      case 4:  // an incomplete line, a contour element and a CAM block
        text += "[NCAD400]\r\nSPX=1\r\n[G1]\r\nX=1\r\nY=2\r\n[CAM]\r\nWZ=3\r\n";
        break;
      default:
        text += "[NCAD404]\r\nX=x\r\nY=1\r\nFCOL=-1\r\n[NCAD404]\r\nX=2\r\nY=2\r\nFCOL=7\r\n";
        break;
    }
  }
  // Given only at the end: the second pass begins with them.
  return text + "[NCAD403]\r\nRAD=9\r\nLAYER=Spaet\r\n[LAYER]\r\nNAME=Spaet\r\nFCOL=4\r\n";
}

struct DrawingCase {
  const char* name;
  std::string text;
};

void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

const std::vector<DrawingCase>& Drawings() {
  static const std::vector<DrawingCase> cases = {
      {"CarriedFields", CarriedFieldsDrawing(120)},
      {"LateLayerAndRadiusOnly",
       "[NCAD403]\r\nMPX=1\r\nMPY=1\r\n[NCAD404]\r\nX=1\r\nY=2\r\n[NCAD403]\r\nMPX=4\r\nMPY=1\r\n"
       "[NCAD404]\r\nX=3\r\nY=2\r\nLAYER=Spaet\r\n[NCAD403]\r\nRAD=2\r\n"},
      {"LinesBeforeTheFirstBlockAndLfOnly",
       "Kopf\nnoch eine\n\n\nZeile\n[NCAD404]\nX=1\nY=2\n[NCAD400]\nSPX=0\nSPY=0\nEPX=5\nEPY=5\n"
       "[NCAD404]\nX=-3\nY=2\n[NCAD404]\nX=3\nY=-2"},
      {"CtrlZAndLoneCrs",
       "[NCAD404]\r\nX=1\r\nY=2\r\n\r[NCAD404]\r\nX=4\r\r\nY=5\r\n[NCAD404]\r\nX=7\r\nY=8\x1A"
       "\r\n[NCAD404]\r\nX=9\r\nY=9\r\n"},
      {"LongLayerName", "[NCAD404]\r\nLAYER=" + std::string(300, 'a') +
                            "\r\nX=1\r\nY=2\r\n[NCAD404]\r\nX=3\r\nY=4\r\n" +
                            "[LAYER]\r\nNAME=" + std::string(300, 'a') + "\r\n"},
      {"NoBlockAtAll", std::string(40, '\n') + "Text ohne Block\n\n"},
      // Found by the fuzzer: ends where a chunk would begin, so the last chunk is empty.
      {"EmptyLastChunk", "$LAYERU\nNAME=A=B\nFCOL=3[L\nAYER]\n"},
  };
  return cases;
}

class ChunkedConversion : public ::testing::TestWithParam<DrawingCase> {
 protected:
  // Sources of any size may go in chunks here, so that small drawings show every case.
  ChunkedConversion() : engine(fs) {
    engine.GeneratorComment = "Generator: test";
    engine.ChunkedFromBytes = 0;
  }

  // The target of a one-thread conversion through the stream's default buffer.
  std::string SequentialTarget(const std::string& text) {
    engine.ConversionThreads = 1;
    engine.SourceBufferBytes = SourceStream::kDefaultBufferBytes;
    fs.files[kSource] = text;
    result = engine.ConvertFile(request);
    EXPECT_EQ(result.code, 0);
    return fs.files[kTarget];
  }

  MemoryFileSystem fs;
  ConversionEngine engine;
  const ConversionRequest request{kSource, kTarget};
  ConversionResult result;
};

// Whatever the chunks' size, the source buffer and the number of threads, the
// document is the one-thread document byte for byte: the layer table the chunked first pass
// puts together, the records each chunk starts from, the entities and the extents.
TEST_P(ChunkedConversion, GivesTheSequentialDocument) {
  const std::string& text = GetParam().text;
  const std::string expected = SequentialTarget(text);
  for (unsigned threads : {2u, 3u}) {
    for (std::size_t chunk : {1u, 7u, 16u, 64u, 1000u}) {
      for (std::size_t buffer : {5u, 64u, 4096u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, chunk " + std::to_string(chunk) +
                     ", buffer " + std::to_string(buffer));
        engine.ConversionThreads = threads;
        engine.ChunkBytes = chunk;
        engine.SourceBufferBytes = buffer;
        fs.files.erase(kTarget);
        result = engine.ConvertFile(request);
        ASSERT_EQ(result.code, 0);
        ASSERT_EQ(fs.files[kTarget], expected);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, ChunkedConversion, ::testing::ValuesIn(Drawings()),
                         [](const auto& info) { return std::string(info.param.name); });

class ChunkedConversionJob : public ChunkedConversion {};

// A failing write is reported with the code of the unit the one-thread pass would have failed
// in, wherever it falls: each write operation of the document is made to fail in turn.
TEST_F(ChunkedConversionJob, AFailingWriteGivesTheSequentialResult) {
  const std::string text = CarriedFieldsDrawing(40);
  fs.ResetCounters();
  SequentialTarget(text);
  const int writes = fs.write_count();
  ASSERT_GT(writes, 100);
  std::vector<int> entity_codes_seen;
  for (int failing = 1; failing <= writes + 1; ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing));
    fs.faults.fail_write_number = failing;
    fs.ResetCounters();
    engine.ConversionThreads = 1;
    result = engine.ConvertFile(request);
    const ResultCode sequential = result.code;
    const bool sequential_target = fs.files.count(kTarget) != 0;

    fs.ResetCounters();
    engine.ConversionThreads = 2;
    engine.ChunkBytes = 200;
    engine.SourceBufferBytes = 300;
    result = engine.ConvertFile(request);
    EXPECT_EQ(result.code, sequential);
    EXPECT_EQ(fs.files.count(kTarget) != 0, sequential_target);
    if (sequential >= result_code::kLineWriteFailed &&
        sequential <= result_code::kPointWriteFailed) {
      entity_codes_seen.push_back(sequential);
    }
  }
  fs.faults.fail_write_number = 0;
  // Failures fell into entity units, not only into the frame around them.
  EXPECT_GT(entity_codes_seen.size(), 50u);
}

// The events of a job: one per block in each pass, or per window when the passes go in
// chunks.
int EventsOfAJob(ConversionEngine& engine, ConversionResult& result) {
  int calls = 0;
  engine.ProcessEvents = [&] { ++calls; };
  result = engine.ConvertFile({kSource, kTarget});
  engine.ProcessEvents = nullptr;
  return calls;
}

// A source below ChunkedFromBytes is converted on one thread whatever the threads allowed
// (one event per block, as at one thread); from that size on, in chunks (one event per window).
TEST_F(ChunkedConversionJob, GoesInChunksFromTheSizeSetOn) {
  const std::string text = CarriedFieldsDrawing(60);
  fs.files[kSource] = text;
  engine.ConversionThreads = 1;
  const int sequential_events = EventsOfAJob(engine, result);
  ASSERT_EQ(result.code, 0);
  const std::string expected = fs.files[kTarget];
  engine.ConversionThreads = 2;
  engine.ChunkBytes = 512;
  engine.SourceBufferBytes = 512;
  const struct {
    std::uint64_t chunked_from;
    bool chunked;
  } cases[] = {{text.size() + 1, false}, {text.size(), true}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("chunked from " + std::to_string(c.chunked_from));
    engine.ChunkedFromBytes = c.chunked_from;
    const int events = EventsOfAJob(engine, result);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(fs.files[kTarget], expected);
    EXPECT_EQ(events == sequential_events, !c.chunked);
  }
}

// By default the size from which a source goes in chunks depends on the workers: a source of a
// few MB goes in chunks with four of them, not with three.
TEST_F(ChunkedConversionJob, ByDefaultGoesInChunksFromASizeByTheWorkers) {
  std::string text = CarriedFieldsDrawing(60);
  while (text.size() < ConversionEngine::kChunkedFromBytesManyWorkers) text += text;
  fs.files[kSource] = text;
  engine.ChunkedFromBytes = ConversionEngine::kChunkedFromBytesByWorkers;
  engine.ConversionThreads = 1;
  const int sequential_events = EventsOfAJob(engine, result);
  ASSERT_EQ(result.code, 0);
  const std::string expected = fs.files[kTarget];
  for (unsigned threads : {2u, 3u, 4u, 16u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    engine.ConversionThreads = threads;
    const int events = EventsOfAJob(engine, result);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(fs.files[kTarget], expected);
    EXPECT_EQ(events == sequential_events, threads < 4);
  }
}

// A stop request during either chunked pass ends the job with 11 and leaves no target.
TEST_F(ChunkedConversionJob, StopEndsTheJobWith11AndNoTarget) {
  fs.files[kSource] = CarriedFieldsDrawing(200);
  engine.ConversionThreads = 2;
  engine.ChunkBytes = 256;
  engine.SourceBufferBytes = 512;
  const int events = EventsOfAJob(engine, result);
  ASSERT_EQ(result.code, 0);
  ASSERT_GT(events, 8);
  for (int stop_at : {1, events / 3, events / 2 + 1, events - 1}) {
    SCOPED_TRACE("stop at call " + std::to_string(stop_at));
    int calls = 0;
    engine.StopRequested = false;
    engine.ProcessEvents = [&] {
      if (++calls == stop_at) engine.StopRequested = true;
    };
    result = engine.ConvertFile(request);
    EXPECT_EQ(result.code, result_code::kStopped);
    EXPECT_EQ(fs.files.count(kTarget), 0u);
  }
  engine.StopRequested = false;
}

// The checks of the source's reading hold for the chunked passes: a read failure in either
// pass, and a source changed between them, give 51 and no target.
TEST_F(ChunkedConversionJob, AChangedOrUnreadableSourceGives51) {
  const std::string text = CarriedFieldsDrawing(60);
  const std::string same_size = std::string(text).replace(text.rfind("RAD=9"), 5, "RAD=8");
  fs.files[kSource] = text;
  engine.ConversionThreads = 2;
  // The same buffer for both passes: they read the same windows, one event each.
  engine.ChunkBytes = 512;
  engine.SourceBufferBytes = 512;
  const int windows = EventsOfAJob(engine, result) / 2;
  ASSERT_GT(windows, 3);
  const struct {
    const char* name;
    int at_event;
    std::function<void()> change;
  } cases[] = {
      // After the first pass's last read.
      {"SameSizeAndTime", windows, [&] { fs.files[kSource] = same_size; }},
      {"SameBytesOtherTime", windows, [&] { fs.modified_times[kSource] = 2; }},
      {"Longer", windows, [&] { fs.files[kSource] = text + "[NCAD404]\r\nX=1\r\nY=1\r\n"; }},
      {"ReadFailsInTheFirstPass", 2, [&] { fs.faults.fail_read = true; }},
      {"ReadFailsInTheSecondPass", windows + 1, [&] { fs.faults.fail_read = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files[kSource] = text;
    fs.modified_times[kSource] = 1;
    fs.files[kTarget] = "alt";
    int calls = 0;
    engine.ProcessEvents = [&] {
      if (++calls == c.at_event) c.change();
    };
    result = engine.ConvertFile(request);
    EXPECT_EQ(result.code, result_code::kSourceReadFailed);
    EXPECT_EQ(fs.files.count(kTarget), 0u);
    fs.faults.fail_read = false;
  }
}

// ---------------------------------------------------------------- the stretches' extents

// Values whose order matters to one-by-one adding: NaN never moves a bound but is taken
// outright by the first element, equal zeros keep the first one's sign, infinities.
const std::vector<std::pair<double, double>>& ExtentPoints() {
  static const double nan = std::numeric_limits<double>::quiet_NaN();
  static const double inf = std::numeric_limits<double>::infinity();
  static const std::vector<std::pair<double, double>> points = {
      {nan, 1}, {0.0, -0.0}, {-0.0, 0.0}, {3, nan},     {-inf, 2},
      {5, 5},   {inf, -7},   {nan, nan},  {-0.0, -0.0}, {2, 3}};
  return points;
}

bool SameBits(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b && std::signbit(a) == std::signbit(b);
}

void ExpectSameExtents(const Extents& got, const Extents& want) {
  EXPECT_EQ(got.Empty, want.Empty);
  EXPECT_TRUE(SameBits(got.MinX, want.MinX)) << got.MinX << " " << want.MinX;
  EXPECT_TRUE(SameBits(got.MinY, want.MinY)) << got.MinY << " " << want.MinY;
  EXPECT_TRUE(SameBits(got.MaxX, want.MaxX)) << got.MaxX << " " << want.MaxX;
  EXPECT_TRUE(SameBits(got.MaxY, want.MaxY)) << got.MaxY << " " << want.MaxY;
}

// The points in every cut into stretches at [0, cut) and [cut, n), each point an element (a
// point or a circle of radius 1), give the extents of adding them one by one, from every
// starting window of the list.
TEST(StretchExtents, AddingStretchesEqualsAddingTheElementsOneByOne) {
  const auto& points = ExtentPoints();
  for (bool circles : {false, true}) {
    auto add = [circles](Extents& e, std::pair<double, double> p) {
      if (circles) {
        ExtendByCircle(e, p.first, p.second, 1);
      } else {
        ExtendByPoint(e, p.first, p.second);
      }
    };
    for (std::size_t begin = 0; begin < points.size(); ++begin) {
      for (std::size_t cut = begin; cut <= points.size(); ++cut) {
        for (std::size_t second_cut = cut; second_cut <= points.size(); ++second_cut) {
          SCOPED_TRACE(std::to_string(begin) + " " + std::to_string(cut) + " " +
                       std::to_string(second_cut) + (circles ? " circles" : " points"));
          Extents one_by_one;
          for (std::size_t i = begin; i < points.size(); ++i) add(one_by_one, points[i]);

          Extents joined;
          const std::size_t bounds[] = {begin, cut, second_cut, points.size()};
          for (int s = 0; s < 3; ++s) {
            StretchExtents stretch;
            for (std::size_t i = bounds[s]; i < bounds[s + 1]; ++i) {
              add(stretch.continued, points[i]);
              if (!stretch.touched) add(stretch.first_element, points[i]);
              stretch.touched = true;
            }
            AddStretchExtents(joined, stretch);
          }
          ExpectSameExtents(joined, one_by_one);
        }
      }
    }
  }
}

// ---------------------------------------------------------------- recorded units

// A writer that lends a small room, like a file's writer with a nearly full buffer, logs every
// call, and fails its n-th flush; its buffer goes out whenever a write does not fit.
class LoggingWriter final : public TextWriter {
 public:
  explicit LoggingWriter(std::size_t room, int failing_flush = 0)
      : buffer_(room), failing_flush_(failing_flush) {
    room_ = buffer_.data();
    room_end_ = room_ + room;
  }
  void Write(std::string_view bytes) override {
    log_ += "W" + std::to_string(bytes.size()) + ";";
    if (bytes.size() > FreeRoom()) Flush();
    if (bytes.size() > FreeRoom()) {
      text_ += bytes;
      return;
    }
    std::memcpy(room_, bytes.data(), bytes.size());
    room_ += bytes.size();
  }
  void WriteJoined(std::string_view first, std::string_view second) override {
    log_ += "J;";
    Write(first);
    Write(second);
  }
  IoResult TakeIoResult(bool /*flush*/) override {
    log_ += "T;";
    const IoResult result = pending_;
    pending_ = 0;
    return result;
  }
  IoResult Close() override {
    Flush();
    return 0;
  }
  const std::string& Log() const { return log_; }
  const std::string& Text() const { return text_; }

 private:
  void Flush() {
    log_ += "F" + std::to_string(room_ - buffer_.data()) + ";";
    if (++flushes_ == failing_flush_) pending_ = 5;
    text_.append(buffer_.data(), static_cast<std::size_t>(room_ - buffer_.data()));
    room_ = buffer_.data();
  }
  std::vector<char> buffer_;
  std::string log_;
  std::string text_;
  int failing_flush_;
  int flushes_ = 0;
  IoResult pending_ = 0;
};

// Entities written straight to a writer and the same entities recorded and written later make
// the same calls and bytes, and fail in the same unit with the same code.
TEST(UnitRecorder, WritingRecordedUnitsRepeatsTheWritersCalls) {
  FmcCommand line;
  line.Code = 400;
  line.StartX = 1.5;
  line.EndY = -2;
  line.Colour = 3;
  FmcCommand point = line;
  point.Code = 404;
  point.Colour = -1;
  const std::string long_layer(90, 'L');
  for (std::size_t room : {0u, 7u, 40u, 100u, 333u, 5000u}) {
    for (int failing_flush : {0, 1, 2, 5}) {
      SCOPED_TRACE("room " + std::to_string(room) + ", failing flush " +
                   std::to_string(failing_flush));
      LoggingWriter direct(room, failing_flush);
      LoggingWriter replayed(room, failing_flush);
      UnitRecorder recorder;
      ResultCode direct_result = result_code::kConverted;
      Extents extents;
      for (int i = 0; i < 12; ++i) {
        const bool is_line = i % 3 != 1;
        const std::string_view layer = i % 4 == 0 ? std::string_view(long_layer) : "0";
        auto write = [&](TextWriter& out) {
          return is_line ? WriteLineEntity(out, line, layer, extents)
                         : WritePointEntity(out, point, layer, extents);
        };
        if (direct_result == result_code::kConverted) direct_result = write(direct);
        write(recorder);
        recorder.EndUnit(UnitFailureCode(is_line ? line : point));
      }
      EXPECT_EQ(WriteRecordedUnits(replayed, recorder), direct_result);
      if (failing_flush == 0) {
        EXPECT_EQ(direct_result, result_code::kConverted);
      }
      EXPECT_EQ(replayed.Log(), direct.Log());
      direct.Close();
      replayed.Close();
      EXPECT_EQ(replayed.Text(), direct.Text());
    }
  }
}

// A writer whose every unit fails, as a full disk makes it.
class FailingWriter final : public TextWriter {
 public:
  void Write(std::string_view) override {}
  void WriteJoined(std::string_view, std::string_view) override {}
  IoResult TakeIoResult(bool /*flush*/) override { return 5; }
  IoResult Close() override { return 0; }
};

// A unit written elsewhere takes its failure code and its extents from the command alone: they
// must be what writing it reports and adds, for every entity form.
TEST(UnitRecorder, UnitCodeAndExtentsAreThoseTheWriterGives) {
  struct Case {
    const char* name;
    std::int32_t code;
    bool has_start, has_end;
    double sx, sy, ex, ey;
    ResultCode failure;
  };
  const Case cases[] = {
      {"line", 400, true, true, 1, 2, -3, 4, result_code::kLineWriteFailed},
      {"point", 404, true, false, -7, 0.5, 0, 0, result_code::kPointWriteFailed},
      {"circle", 403, false, false, 0, 0, 0, 0, result_code::kCircleWriteFailed},
      {"arc", 403, true, true, 12, 2, 2, 12, result_code::kArcPolylineWriteFailed},
      {"full circle polyline", 403, true, true, 12, 2, 12, 2,
       result_code::kFullCirclePolylineWriteFailed},
  };
  LayerTable table;
  InitLayerTable(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FmcCommand command;
    command.Code = c.code;
    command.Complete = true;
    command.StartX = c.sx, command.StartY = c.sy, command.EndX = c.ex, command.EndY = c.ey;
    command.HasStartX = command.HasStartY = c.has_start;
    command.HasEndX = command.HasEndY = c.has_end;
    command.CentreX = 2, command.CentreY = 2, command.Radius = 10, command.HasRadius = true;
    command.RadiusInBlock = true;
    ASSERT_TRUE(WritesUnit(command));
    LayerIndexLookup lookup(table);
    FailingWriter failing;
    Extents written;
    EXPECT_EQ(WriteCommandOutput(command, table, lookup, failing, written), c.failure);
    EXPECT_EQ(UnitFailureCode(command), c.failure);
    Extents computed;
    ExtendByUnit(command, computed);
    EXPECT_EQ(computed.Empty, written.Empty);
    EXPECT_EQ(computed.MinX, written.MinX);
    EXPECT_EQ(computed.MinY, written.MinY);
    EXPECT_EQ(computed.MaxX, written.MaxX);
    EXPECT_EQ(computed.MaxY, written.MaxY);
  }
}

}  // namespace
}  // namespace korvane
