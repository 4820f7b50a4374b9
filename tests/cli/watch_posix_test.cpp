// Watch mode with real files and the kernel's notifications (inotify, hence _posix), and the
// same with polling. Settle times are short to keep the tests fast.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "cli_fixture.h"
#include "persistence/settings_record.h"
#include "platform/path_style.h"
#include "watch_run.h"

namespace korvane::testing {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

// How often the text occurs in the whole.
std::size_t Occurrences(const std::string& whole, const std::string& text) {
  std::size_t count = 0;
  for (std::size_t at = whole.find(text); at != std::string::npos; at = whole.find(text, at + 1)) {
    ++count;
  }
  return count;
}

void SetAge(const std::string& path, std::chrono::seconds age) {
  fsys::last_write_time(path, fsys::file_time_type::clock::now() - age);
}

// The machine's files, but the first time the conversion opens one source, that source is
// exported anew (a new file renamed over it), as the job goes on reading the old one.
class RewritingFileSystem : public FileSystem {
 public:
  RewritingFileSystem(std::string source, std::string new_content)
      : source_(std::move(source)), new_content_(std::move(new_content)) {}

  PathStyle Style() const override { return real_->Style(); }
  bool CanOpenForReading(const std::string& path) override {
    return real_->CanOpenForReading(path);
  }
  ReadStatus ReadTextLines(const std::string& path, TextLines& lines) override {
    return real_->ReadTextLines(path, lines);
  }
  std::unique_ptr<ReadingFile> OpenForReading(const std::string& path, IoResult& result) override {
    std::unique_ptr<ReadingFile> file = real_->OpenForReading(path, result);
    if (file && path == source_ && !rewritten_.exchange(true)) {
      EXPECT_EQ(real_->ReplaceFileContent(path, new_content_), 0);
    }
    return file;
  }
  IoResult ReadBytes(const std::string& path, std::size_t max_bytes, std::string& bytes) override {
    return real_->ReadBytes(path, max_bytes, bytes);
  }
  std::unique_ptr<TextWriter> CreateText(const std::string& path, IoResult& result) override {
    return real_->CreateText(path, result);
  }
  std::unique_ptr<TextWriter> AppendText(const std::string& path, IoResult& result) override {
    return real_->AppendText(path, result);
  }
  std::unique_ptr<ByteFile> OpenBytesForUpdate(const std::string& path, IoResult& result) override {
    return real_->OpenBytesForUpdate(path, result);
  }
  std::unique_ptr<PendingFile> CreatePendingFile(const std::string& path,
                                                 IoResult& result) override {
    return real_->CreatePendingFile(path, result);
  }
  IoResult ReplaceFileContent(const std::string& path, std::string_view content) override {
    return real_->ReplaceFileContent(path, content);
  }
  bool CreateFolders(const std::string& path) override { return real_->CreateFolders(path); }
  bool DeleteFile(const std::string& path) override { return real_->DeleteFile(path); }
  bool IsSameFile(const std::string& a, const std::string& b) override {
    return real_->IsSameFile(a, b);
  }
  bool ListFolder(const std::string& path, std::vector<FolderEntry>& entries) override {
    return real_->ListFolder(path, entries);
  }

 private:
  std::unique_ptr<FileSystem> real_ = MakeNativeFileSystem();
  std::string source_, new_content_;
  std::atomic<bool> rewritten_{false};
};

struct WatcherCase {
  const char* name;
  std::vector<std::string> options;
};

// The case's name in test names and messages, instead of its bytes.
void PrintTo(const WatcherCase& watcher, std::ostream* out) { *out << watcher.name; }

class Watch : public CliTest, public ::testing::WithParamInterface<WatcherCase> {
 protected:
  // --watch with a short settle time, the watcher of the case and the given arguments.
  std::vector<std::string> WatchArgs(std::vector<std::string> more) const {
    std::vector<std::string> args = {"--watch", "--settle", "0.3"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
  // How often each source was converted, by its path relative to the temporary folder.
  std::map<std::string, int> Conversions(const std::string& json_lines) const {
    std::map<std::string, int> conversions;
    for (const nlohmann::json& line : JsonLines(json_lines)) {
      ++conversions[fsys::relative(line["source"].get<std::string>(), dir.path()).string()];
    }
    return conversions;
  }
};

// At start every source whose target is missing or older is converted, a newer target is left
// alone; then a file arriving in a folder made after the start is converted, and a file
// written in pieces with pauses shorter than the settle time is converted once, from its final
// content.
TEST_P(Watch, CatchesUpThenConvertsEachArrivalOnceItIsComplete) {
  Put("in/missing.fmc", kDrawing);
  Put("in/older.fmc", kDrawing);
  Put("in/older.dxf", "stale");
  SetAge(dir / "in/older.dxf", 3600s);
  Put("in/newer.fmc", kDrawing);
  Put("in/newer.dxf", "kept");
  SetAge(dir / "in/newer.fmc", 3600s);

  std::vector<std::string> args = {"--watch", "--settle", "0.3", "--format", "json"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(dir / "in");
  WatchRun run(args);

  ASSERT_TRUE(WaitFor([&] { return Exists("in/missing.dxf") && Read("in/older.dxf") != "stale"; }));
  EXPECT_EQ(Read("in/newer.dxf"), "kept");

  fsys::create_directories(dir.path() / "in/neu/tief");
  Put("in/neu/tief/arrived.fmc", kOtherDrawing);
  // Pieces 100 ms apart: the settle time of 300 ms never passes in between.
  {
    std::ofstream pieces(dir / "in/pieces.fmc", std::ios::binary);
    for (std::size_t at = 0; at < kDrawing.size(); at += 12) {
      pieces << kDrawing.substr(at, 12) << std::flush;
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(
      WaitFor([&] { return Exists("in/neu/tief/arrived.dxf") && Exists("in/pieces.dxf"); }));
  EXPECT_EQ(Read("in/pieces.dxf"), Read("in/missing.dxf"));
  // A little longer: nothing is converted twice.
  std::this_thread::sleep_for(500ms);
  run.Stop();
  EXPECT_EQ(run.ExitCode(), 0) << run.Err();

  // The status line goes to stderr, never among the JSON lines.
  EXPECT_NE(run.Err().find(
                "korvane-convert: watching 1 folder, 0 waiting, 4 converted, 0 failed\n"),
            std::string::npos)
      << run.Err();
  std::map<std::string, int> conversions;
  for (const nlohmann::json& line : JsonLines(run.Out())) {
    EXPECT_EQ(line["code"], 0) << line;
    EXPECT_TRUE(line.contains("arrived")) << line;
    EXPECT_GE(line["seconds"].get<double>(), 0.0) << line;
    ++conversions[fsys::relative(line["source"].get<std::string>(), dir.path()).string()];
  }
  EXPECT_EQ(conversions, (std::map<std::string, int>{{"in/missing.fmc", 1},
                                                     {"in/older.fmc", 1},
                                                     {"in/neu/tief/arrived.fmc", 1},
                                                     {"in/pieces.fmc", 1}}))
      << run.Out();
}

// The same folder given twice, once with a closing slash, is one watched folder: counted once,
// each file converted once.
TEST_P(Watch, AFolderGivenTwiceIsWatchedOnce) {
  Put("in/teil.fmc", kDrawing);
  WatchRun run(WatchArgs({"--format", "json", dir / "in", dir / "in/"}));
  ASSERT_TRUE(WaitFor([&] { return Exists("in/teil.dxf"); }));
  Put("in/danach.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/danach.dxf"); }));
  std::this_thread::sleep_for(300ms);
  run.Stop();
  EXPECT_NE(run.Err().find("watching 1 folder"), std::string::npos) << run.Err();
  EXPECT_EQ(run.Err().find("watching 2 folders"), std::string::npos) << run.Err();
  EXPECT_EQ(Conversions(run.Out()),
            (std::map<std::string, int>{{"in/teil.fmc", 1}, {"in/danach.fmc", 1}}))
      << run.Out();
}

// A file that is exported again after its conversion is converted again; one removed before it
// settled is forgotten.
TEST_P(Watch, ARewrittenFileIsConvertedAgainAndARemovedOneForgotten) {
  fsys::create_directories(dir.path() / "in");
  std::vector<std::string> args = {"--watch", "--settle", "0.3"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(dir / "in");
  WatchRun run(args);
  std::this_thread::sleep_for(200ms);

  Put("in/teil.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/teil.dxf"); }));
  const std::string first = Read("in/teil.dxf");
  std::this_thread::sleep_for(50ms);
  Put("in/teil.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Read("in/teil.dxf") != first; }));

  Put("in/kurz.fmc", kDrawing);
  fsys::remove(dir.path() / "in/kurz.fmc");
  std::this_thread::sleep_for(700ms);
  run.Stop();
  EXPECT_FALSE(Exists("in/kurz.dxf"));
  EXPECT_EQ(run.Err().find("kurz"), std::string::npos) << run.Err();
}

// Files found at start whose time lies the settle time back have been complete for that long:
// they are converted in blocks as the walk goes, before anything is tracked, more of them than
// one block holds each once; a file written just before the start still waits to settle.
TEST_P(Watch, TheCatchUpConvertsFilesOlderThanTheSettleTimeInBlocksAsItWalks) {
  constexpr int kOld = 2100;
  const auto name = [](int i) {
    return "in/t" + std::to_string(i % 3) + "/alt" + std::to_string(i) + ".fmc";
  };
  for (int i = 0; i < kOld; ++i) {
    Put(name(i), kDrawing);
    SetAge(dir / name(i), 3600s);
  }
  Put("in/frisch.fmc", kOtherDrawing);
  // A settle time far longer than the walk with its blocks takes.
  std::vector<std::string> args = {"--watch", "--settle", "3", "--format", "json"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.push_back(dir / "in");
  const auto started = std::chrono::steady_clock::now();
  WatchRun run(args);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/frisch.dxf"); }, 30s));
  std::this_thread::sleep_for(300ms);
  run.Stop();
  const std::chrono::duration<double> watched = std::chrono::steady_clock::now() - started;

  const std::vector<nlohmann::json> lines = JsonLines(run.Out());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["source"], dir / "in/frisch.fmc");
  // Each line's time is its own job's, not the time its block had run: on two workers they
  // add up to at most twice the time the watch ran.
  double job_seconds = 0;
  for (const nlohmann::json& line : lines) job_seconds += line["seconds"].get<double>();
  EXPECT_LE(job_seconds, 2 * watched.count());
  const std::map<std::string, int> conversions = Conversions(run.Out());
  EXPECT_EQ(conversions.size(), static_cast<std::size_t>(kOld + 1));
  for (const auto& [source, count] : conversions) EXPECT_EQ(count, 1) << source;
}

// A tree moved in whole: its folders are new at once, each one walked, and every drawing in
// them, complete since before the move, is converted once.
TEST_P(Watch, ATreeMovedInIsConvertedOnceFileByFile) {
  for (const char* folder : {"baum", "baum/a", "baum/a/b", "baum/c"}) {
    for (const char* name : {"/eins.fmc", "/zwei.fmc"}) {
      Put(std::string(folder) + name, kDrawing);
      SetAge(dir / (std::string(folder) + name), 3600s);
    }
  }
  fsys::create_directories(dir.path() / "in");
  WatchRun run(WatchArgs({"--format", "json", dir / "in"}));
  std::this_thread::sleep_for(200ms);
  fsys::rename(dir / "baum", dir / "in/baum");
  ASSERT_TRUE(
      WaitFor([&] { return Exists("in/baum/a/b/zwei.dxf") && Exists("in/baum/c/eins.dxf"); }));
  std::this_thread::sleep_for(500ms);
  run.Stop();
  const std::map<std::string, int> conversions = Conversions(run.Out());
  EXPECT_EQ(conversions.size(), 8u) << run.Out();
  for (const auto& [source, count] : conversions) EXPECT_EQ(count, 1) << source;
}

// A source exported again while its job read the one before: the target, published after the
// new source landed, holds the old drawing. A watch that ends before the next job, as at a
// SIGTERM or SIGKILL, leaves it such that the next start converts the new drawing.
TEST_P(Watch, ASourceWrittenAgainDuringItsJobIsConvertedAgainAfterARestart) {
  Put("ref/teil.fmc", kOtherDrawing);
  ASSERT_EQ(Convert({dir / "ref/teil.fmc"}).exit_code, 0);
  const std::string source = dir / "in/teil.fmc";
  Put("in/teil.fmc", kDrawing);
  SetAge(source, 3600s);
  {
    // Settled by its age, so converted at once; the new content then waits two seconds.
    std::vector<std::string> args = {"--watch", "--settle", "2"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    args.push_back(dir / "in");
    WatchRun run(args, std::make_unique<RewritingFileSystem>(source, kOtherDrawing));
    ASSERT_TRUE(WaitFor([&] { return Exists("in/teil.dxf"); }));
    run.Stop();
  }
  ASSERT_EQ(Read("in/teil.fmc"), kOtherDrawing);
  ASSERT_NE(Read("in/teil.dxf"), Read("ref/teil.dxf"));

  WatchRun again(WatchArgs({dir / "in"}));
  EXPECT_TRUE(WaitFor([&] { return Read("in/teil.dxf") == Read("ref/teil.dxf"); }, 5s));
}

// A FIFO named like a drawing, found at start, moved in or made in the watched folder, is
// refused unread with 50 and its reason, counted as failed, and goes to --failed-dir; the watch
// goes on with what comes after it.
TEST_P(Watch, ASourceThatIsNoPlainFileIsRefusedAndTheWatchGoesOn) {
  fsys::create_directories(dir.path() / "in");
  ASSERT_EQ(::mkfifo((dir / "in/vorher.fmc").c_str(), 0644), 0);
  WatchRun run(WatchArgs({"--format", "json", "--failed-dir", dir / "fehler", dir / "in"}));
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(::mkfifo((dir / "verschoben.fmc").c_str(), 0644), 0);
  fsys::rename(dir / "verschoben.fmc", dir / "in/verschoben.fmc");
  ASSERT_EQ(::mkfifo((dir / "in/angelegt.fmc").c_str(), 0644), 0);
  Put("in/danach.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/danach.dxf") && Exists("fehler/angelegt.fmc"); }));
  std::this_thread::sleep_for(400ms);
  run.Stop();

  std::map<std::string, int> codes;
  for (const nlohmann::json& line : JsonLines(run.Out())) {
    codes[fsys::relative(line["source"].get<std::string>(), dir.path()).string()] = line["code"];
  }
  EXPECT_EQ(codes, (std::map<std::string, int>{{"in/vorher.fmc", 50},
                                               {"in/verschoben.fmc", 50},
                                               {"in/angelegt.fmc", 50},
                                               {"in/danach.fmc", 0}}))
      << run.Out();
  for (const char* name : {"vorher", "verschoben", "angelegt"}) {
    EXPECT_NE(run.Err().find(std::string(name) + ".fmc: not a regular file"), std::string::npos)
        << run.Err();
    EXPECT_TRUE(fsys::is_fifo(dir / ("fehler/" + std::string(name) + ".fmc"))) << name;
  }
  EXPECT_NE(run.Err().find("0 waiting, 1 converted, 3 failed"), std::string::npos) << run.Err();
}

// After its job a source goes to --done-dir or --failed-dir below the same relative path, a
// failed one with its result text beside it as the converter prints it. A done folder inside the
// watched one is not watched: what is moved there never arrives again.
TEST_P(Watch, FinishedSourcesAreMovedBelowTheirRelativePath) {
  Put("in/a/teil.fmc", kDrawing);
  Put("in/a/b/kaputt.fmc", kTooShort);
  // A batch run's text for the failing source (its failed target is removed again).
  const std::string failed_text = Convert({dir / "in/a/b/kaputt.fmc"}).out;
  ASSERT_NE(failed_text.find("55"), std::string::npos) << failed_text;
  ASSERT_FALSE(Exists("in/a/b/kaputt.dxf"));

  WatchRun run(WatchArgs({"--format", "json", "--done-dir", dir / "in/erledigt", "--failed-dir",
                          dir / "fehler", dir / "in"}));
  ASSERT_TRUE(WaitFor(
      [&] { return Exists("in/erledigt/a/teil.fmc") && Exists("fehler/a/b/kaputt.fmc.txt"); }));
  Put("in/neu.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/erledigt/neu.fmc"); }));
  std::this_thread::sleep_for(600ms);
  run.Stop();

  EXPECT_FALSE(Exists("in/a/teil.fmc"));
  EXPECT_FALSE(Exists("in/a/b/kaputt.fmc"));
  EXPECT_EQ(Read("in/erledigt/a/teil.fmc"), kDrawing);
  EXPECT_EQ(Read("fehler/a/b/kaputt.fmc"), kTooShort);
  EXPECT_EQ(Read("fehler/a/b/kaputt.fmc.txt"), failed_text);
  // The target rule is the same as without the folders: beside where the source arrived.
  EXPECT_TRUE(Exists("in/a/teil.dxf"));
  EXPECT_TRUE(Exists("in/neu.dxf"));
  EXPECT_FALSE(Exists("in/erledigt/a/teil.dxf"));
  EXPECT_EQ(Conversions(run.Out()), (std::map<std::string, int>{{"in/a/teil.fmc", 1},
                                                                {"in/a/b/kaputt.fmc", 1},
                                                                {"in/neu.fmc", 1}}))
      << run.Out();
}

// A watched folder that is removed is waited for; once it is made again, what lands in it is
// converted, and both are said once.
TEST_P(Watch, ARemovedWatchedFolderIsWaitedForAndWatchedWhenItIsBack) {
  Put("in/sub/erst.fmc", kDrawing);
  WatchRun run(WatchArgs({dir / "in"}));
  ASSERT_TRUE(WaitFor([&] { return Exists("in/sub/erst.dxf"); }));
  fsys::remove_all(dir.path() / "in");
  std::this_thread::sleep_for(800ms);
  Put("in/sub/wieder.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/sub/wieder.dxf"); }));
  // And it is watched again, not only walked once.
  Put("in/danach.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/danach.dxf"); }));
  // Made again at once, before anyone looked: the ended watch tells, and it is watched anew.
  fsys::remove_all(dir.path() / "in");
  fsys::create_directories(dir.path() / "in");
  std::this_thread::sleep_for(300ms);
  Put("in/sofort.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/sofort.dxf"); }));
  run.Stop();

  const std::string err = run.Err();
  const std::string folder = dir / "in";
  for (const std::string& said :
       {folder + " is gone; waiting for it to come back", folder + " is back; watching it again"}) {
    EXPECT_NE(err.find(said), std::string::npos) << err;
  }
  // Said once for each time it went, never again while it stays away.
  EXPECT_LE(Occurrences(err, folder + " is gone"), 2u) << err;
  EXPECT_EQ(Occurrences(err, folder + " is gone"), Occurrences(err, folder + " is back")) << err;
}

// A watched folder moved away and made anew at once, before the watch looked for it: the new
// one is watched, and what is written into the old one in its new place is not converted.
TEST_P(Watch, AWatchedFolderMovedAwayAndMadeAgainAtOnceIsWatchedAnew) {
  Put("in/erst.fmc", kDrawing);
  WatchRun run(WatchArgs({dir / "in"}));
  ASSERT_TRUE(WaitFor([&] { return Exists("in/erst.dxf"); }));
  fsys::rename(dir.path() / "in", dir.path() / "alt");
  fsys::create_directories(dir.path() / "in");
  std::this_thread::sleep_for(300ms);
  Put("alt/spaet.fmc", kDrawing);
  Put("in/neu.fmc", kOtherDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("in/neu.dxf"); })) << run.Err();
  std::this_thread::sleep_for(500ms);
  run.Stop();
  EXPECT_FALSE(Exists("alt/spaet.dxf"));
  EXPECT_FALSE(Exists("in/spaet.dxf"));
}

// SIGHUP reads the settings file again: the next targets follow its new rule.
TEST_P(Watch, AHangupReadsTheSettingsFileAgain) {
  const std::string settings_file = dir / "korvane.set";
  const auto write_settings = [&](const std::string& target_folder) {
    SettingsRecord record = DefaultSettings();
    record.SetTargetFolderMode(target_mode::kIntoFolder);
    record.SetTargetFolder(dir / target_folder);
    return WriteSettings(*fs, settings_file, record);
  };
  ASSERT_EQ(write_settings("erst"), 0);
  fsys::create_directories(dir.path() / "in");
  fsys::create_directories(dir.path() / "erst");
  fsys::create_directories(dir.path() / "dann");
  WatchRun run(WatchArgs({"--settings", settings_file, dir / "in"}));
  Put("in/a.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("erst/a.dxf"); }));

  ASSERT_EQ(write_settings("dann"), 0);
  run.Hangup();
  std::this_thread::sleep_for(200ms);
  Put("in/b.fmc", kDrawing);
  ASSERT_TRUE(WaitFor([&] { return Exists("dann/b.dxf"); })) << run.Err();
  run.Stop();
  EXPECT_FALSE(Exists("erst/b.dxf"));
  EXPECT_NE(run.Err().find("was read again"), std::string::npos) << run.Err();
}

// 10,000 files copied into a watched tree at once, in pieces: each is converted exactly once,
// from its complete content, to the same bytes as a batch run.
TEST_P(Watch, TenThousandFilesArrivingAtOnceAreEachConvertedOnceAsInABatch) {
  constexpr int kFiles = 10000;
  const auto name = [](int i) {
    return "t" + std::to_string(i % 20) + "/teil" + std::to_string(i) + ".fmc";
  };
  // A batch run of the same files, for comparison.
  for (int i = 0; i < kFiles; ++i) Put("batch/" + name(i), i % 2 ? kDrawing : kOtherDrawing);
  ASSERT_EQ(Convert({"-j", "4", dir / "batch"}).exit_code, 0);
  for (int folder = 0; folder < 20; ++folder) {
    fsys::create_directories(dir.path() / ("in/t" + std::to_string(folder)));
  }

  WatchRun run(WatchArgs({"--format", "json", "-j", "4", dir / "in"}));
  std::this_thread::sleep_for(200ms);
  // Copied as a copy over the network lands: each file in two pieces, each piece written and
  // closed, the second a little later but within the settle time. A file converted after its
  // first piece would be converted twice, once from half a drawing.
  constexpr int kGroup = 250;
  for (int group = 0; group < kFiles; group += kGroup) {
    for (int half = 0; half < 2; ++half) {
      for (int i = group; i < group + kGroup; ++i) {
        const std::string& drawing = i % 2 ? kDrawing : kOtherDrawing;
        std::ofstream file(dir / ("in/" + name(i)),
                           std::ios::binary | (half ? std::ios::app : std::ios::trunc));
        file << (half ? drawing.substr(drawing.size() / 2) : drawing.substr(0, drawing.size() / 2));
      }
    }
  }
  const auto all_there = [&] {
    for (int i = kFiles - 1; i >= 0; --i) {
      if (!Exists("in/" + ReplaceExtension(name(i), ".dxf", PathStyle::Posix))) return false;
    }
    return true;
  };
  ASSERT_TRUE(WaitFor(all_there, 120s));
  std::this_thread::sleep_for(500ms);
  run.Stop();

  const std::map<std::string, int> conversions = Conversions(run.Out());
  EXPECT_EQ(conversions.size(), static_cast<std::size_t>(kFiles));
  for (const auto& [source, count] : conversions) EXPECT_EQ(count, 1) << source;
  for (int i = 0; i < kFiles; ++i) {
    const std::string target = ReplaceExtension(name(i), ".dxf", PathStyle::Posix);
    EXPECT_EQ(Read("in/" + target), Read("batch/" + target)) << target;
  }
}

INSTANTIATE_TEST_SUITE_P(Watchers, Watch,
                         ::testing::Values(WatcherCase{"Notifications", {}},
                                           WatcherCase{"Polling", {"--poll", "0.1"}}),
                         [](const auto& info) { return std::string(info.param.name); });

using WatchUsage = CliTest;

TEST_F(WatchUsage, WatchNeedsFoldersAndNoSingleTarget) {
  Put("teil.fmc", kDrawing);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  for (const Case& c :
       std::vector<Case>{{{"--watch", dir / "teil.fmc"}, dir / "teil.fmc is no folder"},
                         {{"--watch", dir / "fehlt"}, dir / "fehlt does not exist"},
                         {{"--watch", dir.path().string(), "-o", dir / "x.dxf"}, ""},
                         {{"--settle", "1", dir.path().string()}, ""}}) {
    const CommandRun run = Convert(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args.back();
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

// A done or failed folder that is a watched folder, or lies above one, would take the sources
// back where they came from; neither goes without --watch.
TEST_F(WatchUsage, DoneAndFailedFoldersMustLieOutsideOrBelowTheWatchedOnes) {
  std::filesystem::create_directories(dir.path() / "in/sub");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {{"--watch", "--done-dir", dir / "in", dir / "in"}, "must not be"},
           {{"--watch", "--failed-dir", dir.path().string(), dir / "in"}, "must not be"},
           {{"--watch", "--done-dir", dir / "in/", dir / "in/sub"}, "must not be"},
           {{"--done-dir", dir / "fertig", dir / "in"}, "--watch"}}) {
    const CommandRun run = Convert(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.args[1];
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(FolderEntryNames(dir.path() / "in"), std::vector<std::string>{"sub"});
}

}  // namespace
}  // namespace korvane::testing
