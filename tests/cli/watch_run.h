#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/convert_command.h"
#include "platform/file_system.h"

namespace korvane::testing {

// korvane-convert --watch running in-process on a thread until the test ends it, with -j 2
// unless the arguments say else.
class WatchRun {
 public:
  // The watch's files through fs, the machine's unless given.
  explicit WatchRun(std::vector<std::string> args, std::unique_ptr<FileSystem> fs = nullptr)
      : fs_(fs ? std::move(fs) : MakeNativeFileSystem()) {
    thread_ = std::thread([this, args] {
      ConvertEnvironment env;
      env.interrupted = &stop_;
      env.default_jobs = 2;
      env.count_hangups = [this] { return &hangups_; };
      exit_code_ = RunConvertCommand(args, *fs_, out_, err_, env);
    });
  }
  ~WatchRun() { Stop(); }

  // What SIGHUP does to the program.
  void Hangup() { ++hangups_; }

  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // After Stop.
  int ExitCode() const { return exit_code_; }
  std::string Out() const { return out_.str(); }
  std::string Err() const { return err_.str(); }

 private:
  std::unique_ptr<FileSystem> fs_;
  std::atomic<bool> stop_{false};
  std::atomic<unsigned> hangups_{0};
  std::ostringstream out_, err_;
  int exit_code_ = -1;
  std::thread thread_;
};

// Polls done every 10 ms until it holds or the limit has passed; false then.
inline bool WaitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace korvane::testing
