#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "render_cli/render_job.h"
#include "render_cli/render_options.h"

namespace korvane {

class FileSystem;

// What korvane-render takes from the process around it; tests put in their own.
struct RenderEnvironment {
  // Set when the user interrupts; nullptr: never.
  const std::atomic<bool>* interrupted = nullptr;
  // What -j stands at when it is not given; 0: the number of cores.
  unsigned default_jobs = 0;
  // Called before a thumbnail is made, to cap the process's time and memory; nullptr: none.
  std::function<void()> cap_thumbnail;
  // Called once before any picture is made, to start Qt: with fonts (a PDF's text) or without
  // (PNG and SVG start quicker); nullptr: Qt is running already.
  std::function<void(bool with_fonts)> start_qt;
};

// The limits of one file: generous for a run a user starts, tight for a thumbnail, which a file
// manager asks for every file it shows, downloads included.
DrawingLimits LimitsFor(const RenderOptions& options);

// Turns the SOURCE arguments into jobs: -o names the one picture; otherwise folders are walked
// for FMC files as korvane-convert walks them and each picture is placed by the target rule,
// with the format's extension. Returns an exit status when the run must not go on.
std::optional<int> PlanRenderJobs(const RenderOptions& options, FileSystem& fs,
                                  const std::atomic<bool>& interrupted,
                                  std::vector<RenderJob>& jobs, std::ostream& err);

// The whole of korvane-render over injected streams: args excludes the program name. Returns
// the exit status.
int RunRenderCommand(const std::vector<std::string>& args, FileSystem& fs, std::ostream& out,
                     std::ostream& err, const RenderEnvironment& env = {});

}  // namespace korvane
