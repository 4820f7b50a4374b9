/*
 * Formats a progress line and redraws it in place. JobDone counts a result and goes through Tick,
 * which holds back draws that come too soon after the last one; Clear and Finish share the same
 * counters and draw time. A disabled bar still counts but returns before any output.
 */
#include "progress_bar.h"

#include <cstdio>
#include <ostream>

namespace korvane {
namespace {

constexpr std::size_t kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// Carriage return, then erase to the end of the line.
constexpr const char* kEraseLine = "\r\x1b[K";

}  // namespace

std::string ProgressLine(std::size_t done, std::size_t total, std::size_t failed, double seconds) {
  // Integer division rounds down, so 7 of 20 fills 7 * 30 / 20 = 10 places. An empty run shows a
  // full bar instead of dividing by zero. done must not exceed total, or the unsigned count of
  // dots below wraps.
  const std::size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] ";
  char numbers[128];
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
  std::snprintf(numbers, sizeof numbers, "%zu/%zu files, %zu failed, %.1f files/s", done, total,
                failed, rate);
  return line + numbers;
}

ProgressBar::ProgressBar(std::ostream& err, std::size_t total, bool enabled)
    : err_(err), total_(total), enabled_(enabled) {}

void ProgressBar::JobDone(bool failed) {
  ++done_;
  if (failed) ++failed_;
  Tick();
}

void ProgressBar::Tick() {
  if (!enabled_ || SteadyClock::now() - last_draw_ < kRedrawInterval) return;
  Draw();
}

void ProgressBar::Clear() {
  if (!enabled_ || !drawn_) return;
  err_ << kEraseLine << std::flush;
  drawn_ = false;
  // The next Tick draws again at once.
  last_draw_ = {};
}

void ProgressBar::Finish() {
  if (!enabled_) return;
  // Skips the interval check of Tick, so the last counts show even right after another draw.
  Draw();
  err_ << '\n' << std::flush;
  drawn_ = false;
}

void ProgressBar::Draw() {
  last_draw_ = SteadyClock::now();
  const double seconds = std::chrono::duration<double>(last_draw_ - start_).count();
  err_ << kEraseLine << ProgressLine(done_, total_, failed_, seconds) << std::flush;
  drawn_ = true;
}

}  // namespace korvane
