// korvane-render as a whole, run in-process over real temporary folders: formats, target
// rules, existing pictures, failures that leave no file, reports and exit statuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QImage>
#include <filesystem>
#include <sstream>

#include "platform/file_system.h"
#include "render_cli/render_command.h"
#include "support/temp_folder.h"
#include "test_drawings.h"

namespace korvane {
namespace {

using testing::FixturePath;
using testing::FolderEntryNames;
using testing::ReadFileBytes;
using testing::TempFolder;
using testing::WriteFileBytes;

// What one run leaves behind. The status starts at -1, which is none of the exit statuses 0, 1 and
// 2 tested here.
struct RenderRun {
  int status = -1;
  std::string out, err;
};

// Runs the command on the real file system with its own output streams, so runs do not mix their
// messages. env is copied because default_jobs may need a value: 0 becomes 2, while a caller's
// number and its other settings are kept.
RenderRun Render(std::vector<std::string> args, const RenderEnvironment& env = {}) {
  const auto fs = MakeNativeFileSystem();
  std::ostringstream out, err;
  RenderRun run;
  RenderEnvironment with_jobs = env;
  if (with_jobs.default_jobs == 0) with_jobs.default_jobs = 2;
  run.status = RunRenderCommand(args, *fs, out, err, with_jobs);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// compare() stops at the end of bytes, so an empty or short file gives false instead of an
// exception.
bool StartsWith(const std::string& bytes, std::string_view head) {
  return bytes.compare(0, head.size(), head) == 0;
}

TEST(RenderCommand, FormatFromTheOutputsExtensionOrTheOption) {
  TempFolder folder;
  const std::string source = folder / "teil.fmc";
  // The fixture is copied in so that everything the command writes or leaves behind shows up in
  // this folder's listing.
  WriteFileBytes(source, ReadFileBytes(FixturePath("preview/line_circle_point.fmc")));
  struct Case {
    std::vector<std::string> args;
    std::string target;
    std::string_view head;
  };
  // The upper-case ".SVG" must be recognised as well. ".bild" names no format, so there the option
  // alone decides.
  const Case cases[] = {
      {{source, "-o", folder / "a.png"}, "a.png", "\x89PNG"},
      {{source, "-o", folder / "b.SVG"}, "b.SVG", "<?xml"},
      {{source, "-o", folder / "c.pdf"}, "c.pdf", "%PDF"},
      {{source, "-o", folder / "d.bild", "--format", "svg"}, "d.bild", "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const RenderRun run = Render(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(StartsWith(ReadFileBytes(folder / c.target), c.head));
    EXPECT_EQ(run.out, source + " -> " + folder / c.target + "\n");
  }
  // The full listing also proves that no temporary file stays behind and that the source is still
  // there.
  EXPECT_EQ(FolderEntryNames(folder.path()),
            (std::vector<std::string>{"a.png", "b.SVG", "c.pdf", "d.bild", "teil.fmc"}));
}

TEST(RenderCommand, SizeLayersAndBackground) {
  TempFolder folder;
  const std::string source = folder / "kreis.dxf";
  WriteFileBytes(source, testing::CircleAndLineDxf());
  const std::string target = folder / "kreis.png";
  // The minus hides a layer and shows the rest, and "masse" must match "Masse" regardless of case.
  // The form with "=" keeps a value that begins with a dash from looking like an option.
  ASSERT_EQ(Render({source, "-o", target, "-s", "200", "--layers=-masse"}).status, 0);
  QImage image(QString::fromStdString(target));
  ASSERT_EQ(image.size(), QSize(200, 200));
  EXPECT_TRUE(testing::ColourNear(image, 100, 8, 0xff0000));
  EXPECT_FALSE(testing::ColourNear(image, 100, 100, 0x00ff00, 3)) << "layer Masse hidden";
  EXPECT_EQ(image.pixel(0, 0) & 0xffffff, 0x212121u);

  // The target exists from the first run. Without --overwrite the command would leave it alone and
  // still return 0, and the checks below would look at the old picture.
  ASSERT_EQ(Render({source, "-o", target, "-s", "200", "--overwrite", "--background", "light",
                    "--layers", "Masse"})
                .status,
            0);
  image.load(QString::fromStdString(target));
  EXPECT_EQ(image.pixel(0, 0) & 0xffffff, 0xffffffu);
  // A name without a minus turns the choice round: only the layers named are shown, so the circle
  // is gone.
  EXPECT_FALSE(testing::ColourNear(image, 100, 8, 0xff0000, 3)) << "only layer Masse";
}

TEST(RenderCommand, SourcesWithoutADrawingLeaveNoFile) {
  TempFolder folder;
  WriteFileBytes(folder / "leer.fmc", "");
  // The text stops within the LINE, before ENDSEC and EOF, so the reader must call it incomplete
  // and not draw what it has.
  WriteFileBytes(folder / "kaputt.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n");
  WriteFileBytes(folder / "kreis.dxf", testing::CircleAndLineDxf());
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // Each case fails at a different step: reading the source, converting it, reading the drawing,
  // choosing the layers. The last source is sound and fails only because no layer has that name.
  const Case cases[] = {
      {{folder / "fehlt.dxf", "-o", folder / "x.png"}, "cannot be read"},
      {{folder / "leer.fmc", "-o", folder / "x.pdf"}, "cannot be converted"},
      {{folder / "kaputt.dxf", "-o", folder / "x.svg"}, "incomplete"},
      {{folder / "kreis.dxf", "-o", folder / "x.png", "--layers", "Fehlt"},
       "nothing to draw on the chosen layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const RenderRun run = Render(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Checked once after all cases: none of the three targets may exist, not even as an empty file.
  EXPECT_EQ(FolderEntryNames(folder.path()),
            (std::vector<std::string>{"kaputt.dxf", "kreis.dxf", "leer.fmc"}));
}

TEST(RenderCommand, ExistingPictureLeftAloneUnlessOverwritten) {
  TempFolder folder;
  const std::string source = folder / "kreis.dxf";
  WriteFileBytes(source, testing::CircleAndLineDxf());
  // The content is no picture, so reading it back tells whether the command touched the file.
  WriteFileBytes(folder / "kreis.png", "alt");
  RenderRun run = Render({source, "-o", folder / "kreis.png"});
  // Leaving an existing picture alone counts as success, so repeated runs over the same files do
  // not fail.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("exists already"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder / "kreis.png"), "alt");
  run = Render({source, "-o", folder / "kreis.png", "--overwrite"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(StartsWith(ReadFileBytes(folder / "kreis.png"), "\x89PNG"));
}

TEST(RenderCommand, FoldersWalkedAndPicturesPlacedByTheTargetRule) {
  TempFolder folder;
  const std::string fmc = ReadFileBytes(FixturePath("preview/line_circle_point.fmc"));
  std::filesystem::create_directories(folder.path() / "fmc" / "a" / "b");
  WriteFileBytes(folder / "fmc/eins.fmc", fmc);
  // Two folders down and with an upper-case extension, so both the walk and the matching of names
  // are tested. The text file beside its parent folder must be passed over without an error.
  WriteFileBytes(folder / "fmc/a/b/zwei.FMC", fmc);
  WriteFileBytes(folder / "fmc/a/nicht.txt", "x");
  // Mirroring repeats the path below --source-dir under --target-dir: fmc/a/b/zwei.FMC becomes
  // svg/a/b/zwei.svg, with the folders between made on the way.
  const RenderRun run =
      Render({"--format", "svg", "--target-mode", "mirror", "--source-dir", folder / "fmc",
              "--target-dir", folder / "svg", folder / "fmc", "-j", "2", "--report", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(StartsWith(ReadFileBytes(folder / "svg/eins.svg"), "<?xml"));
  EXPECT_TRUE(StartsWith(ReadFileBytes(folder / "svg/a/b/zwei.svg"), "<?xml"));
  EXPECT_EQ(FolderEntryNames(folder.path() / "fmc"), (std::vector<std::string>{"a", "eins.fmc"}));

  std::istringstream lines(run.out);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  // One JSON object per line: two pictures and then the summary. parse() throws on a line that is
  // not JSON, which fails the test, and the ASSERT protects the indexes below.
  ASSERT_EQ(objects.size(), 3u);
  // Only the status is checked, not which file it belongs to, so the test does not depend on which
  // of the two jobs reports first.
  EXPECT_EQ(objects[0]["status"], "rendered");
  EXPECT_EQ(objects[2]["summary"]["rendered"], 2);
  EXPECT_EQ(objects[2]["summary"]["failed"], 0);
  EXPECT_EQ(objects[2]["summary"]["exit_status"], 0);
}

TEST(RenderCommand, BesideTheSourceWithTheFormatsExtension) {
  TempFolder folder;
  WriteFileBytes(folder / "kreis.dxf", testing::CircleAndLineDxf());
  WriteFileBytes(folder / "leer.dxf", "");
  // Without an output or a target folder the picture goes beside its source, with the extension
  // exchanged: kreis.dxf gives kreis.pdf. The empty source comes second and must not take the
  // first picture with it, though it makes the whole run return 1.
  const RenderRun run = Render({folder / "kreis.dxf", folder / "leer.dxf", "--format", "pdf"});
  EXPECT_EQ(run.status, 1) << "one of two failed";
  EXPECT_TRUE(StartsWith(ReadFileBytes(folder / "kreis.pdf"), "%PDF"));
  EXPECT_FALSE(std::filesystem::exists(folder / "leer.pdf"));
}

TEST(RenderCommand, ThumbnailMode) {
  TempFolder folder;
  const std::string source = folder / "teil.fmc";
  WriteFileBytes(source, ReadFileBytes(FixturePath("preview/line_circle_point.fmc")));
  // File managers hand over an output file they made already.
  const std::string out = folder / "thumb-XXXX";
  // The file exists and its name has no picture extension. Thumbnail mode must therefore replace
  // it without --overwrite and write a PNG without being told the format.
  WriteFileBytes(out, "");
  int caps = 0;
  RenderEnvironment env;
  // Stands in for the real cap and counts its calls. It holds a reference to caps, so env must not
  // be used after this test ends.
  env.cap_thumbnail = [&caps] { ++caps; };
  const RenderRun run = Render({"--thumbnail", "-s", "256", source, out}, env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(caps, 1);
  // The format is given because the file name does not reveal it.
  const QImage image(QString::fromStdString(out), "PNG");
  EXPECT_EQ(std::max(image.width(), image.height()), 256);
  EXPECT_EQ(image.pixel(0, 0) & 0xffffff, 0xffffffu) << "light paper";

  WriteFileBytes(folder / "kaputt.fmc", "");
  // The same env is used again, so the cap may be called once more here; the count was checked
  // before this run.
  const RenderRun broken =
      Render({"--thumbnail", "-s", "128", folder / "kaputt.fmc", folder / "t.png"}, env);
  EXPECT_NE(broken.status, 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "t.png"));
}

TEST(RenderCommand, UsageErrors) {
  TempFolder folder;
  const std::string a = folder / "a.dxf";
  const std::string b = folder / "b.dxf";
  // Neither a.dxf nor b.dxf is ever created. A missing source alone gives status 1, so the 2
  // expected below shows that the arguments are judged before any source is read. The cases cover
  // missing operands, values out of range or badly written, and options that exclude each other.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {a, b, "-o", folder / "x.png"},
      {a, "-o", folder / "x.gif"},
      {a, "-o", folder / "x.png", "--target-mode", "mirror"},
      {a, "--scale", "1:0", "--format", "pdf"},
      {a, "--scale", "50", "--format", "pdf"},
      {a, "--paper", "A5"},
      {a, "-s", "8"},
      {"--thumbnail", a},
      {"--thumbnail", "-s", "2048", a, folder / "t.png"},
      {"--thumbnail", "--format", "pdf", a, folder / "t.png"},
      {a, "--target-dir", folder / "png"},
      {folder.path().string(), "-o", folder / "x.png"},
  };
  for (const auto& args : cases) {
    // The leading "::" is needed because korvane has a testing namespace of its own, which would
    // hide GoogleTest's.
    SCOPED_TRACE(::testing::PrintToString(args));
    const RenderRun run = Render(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err, "");
  }
  EXPECT_EQ(FolderEntryNames(folder.path()), std::vector<std::string>{});
}

// The program itself, as a file manager or a cron job starts it: no display, no Qt platform
// chosen by the caller.
TEST(RenderProgram, RunsWithoutADisplay) {
  TempFolder folder;
  const std::string source = folder / "kreis.dxf";
  WriteFileBytes(source, testing::CircleAndLineDxf());
  const std::string out = folder / "kreis.png";
  // "env -u" removes the display variables even if the test run has them. Error output is merged
  // into standard output so that any message shows up in the comparison, and the echo adds the
  // program's exit status to the text that RunTool returns.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                              std::string(KORVANE_RENDER_PROGRAM) + "' --thumbnail -s 128 '" +
                              source + "' '" + out + "' 2>&1; echo \"exit $?\"";
  const std::string output = testing::RunTool(command);
  EXPECT_EQ(output, "exit 0\n") << "a thumbnail prints nothing";
  EXPECT_TRUE(StartsWith(ReadFileBytes(out), "\x89PNG"));
}

}  // namespace
}  // namespace korvane
