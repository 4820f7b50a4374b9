#pragma once

namespace korvane {

// How many processors this process may run on, at least 1: what the default number of workers
// follows. The machine's processor count is not that under a batch scheduler's cpuset, taskset,
// a container's CPU limit or a service's CPU quota, where one worker per processor of the
// machine would crowd a few cores with threads that wait for each other and cost memory.
// Linux: the calling thread's affinity mask, lowered to the cgroup v2 CPU quota of the process's
// cgroup and its ancestors. Windows: the process affinity mask, or every active processor of
// all groups where the process may use them all. Elsewhere, or when the system does not say:
// the machine's processor count.
unsigned UsableCores();

}  // namespace korvane
