#include "resource_caps.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

namespace korvane {
namespace {

// Only what is safe in a signal handler: one write and _exit.
void EndOverTime(int) {
  constexpr char kMessage[] = "korvane-render: the source took longer than allowed\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  ::_exit(1);
}

bool SetLimit(int resource, rlim_t soft, rlim_t hard) {
  rlimit limit{};
  if (::getrlimit(resource, &limit) != 0) return false;
  // Never above what the process may have already.
  if (limit.rlim_max != RLIM_INFINITY) {
    if (soft > limit.rlim_max) soft = limit.rlim_max;
    if (hard > limit.rlim_max) hard = limit.rlim_max;
  }
  limit.rlim_cur = soft;
  limit.rlim_max = hard;
  return ::setrlimit(resource, &limit) == 0;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

bool CapResources(const ResourceCaps& caps) {
  bool all = true;
  if (caps.address_space_bytes != 0 && !kAddressSanitizer) {
    all = SetLimit(RLIMIT_AS, caps.address_space_bytes, caps.address_space_bytes) && all;
  }
  if (caps.cpu_seconds != 0 || caps.wall_seconds != 0) {
    struct sigaction action {};
    action.sa_handler = EndOverTime;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXCPU, &action, nullptr);
    ::sigaction(SIGALRM, &action, nullptr);
  }
  if (caps.cpu_seconds != 0) {
    // The soft cap sends SIGXCPU; the hard one, a second later, kills outright.
    all = SetLimit(RLIMIT_CPU, caps.cpu_seconds, caps.cpu_seconds + 1) && all;
  }
  if (caps.wall_seconds != 0) ::alarm(caps.wall_seconds);
  return all;
}

}  // namespace korvane
