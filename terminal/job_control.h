// Stopping for the shell's job control, and finding out first whether a stop would hold.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace layerwind {

// Whether a stop would be kept. The kernel discards a stop signal sent to an orphaned
// process group, one where no member has a parent in another group of the same session:
// no shell could continue it (a program started straight on a pseudo-terminal, say).
bool process_group_can_stop();

// Stops the process as job control asks, by SIGTSTP's default action, and returns once it
// is continued; the handler in place before is back by then.
void stop_for_job_control();

// A process's parent and group, from the text of its /proc/PID/stat.
struct ProcessLinks {
  pid_t parent;
  pid_t group;
};
std::optional<ProcessLinks> parse_process_stat(std::string_view stat);

}  // namespace layerwind
