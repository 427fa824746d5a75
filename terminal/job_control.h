// SPDX-License-Identifier: MIT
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

// Who stops: the process alone, as a stop signal sent to it asks, or its whole process
// group, as the terminal's suspend key stops every process of the job it runs (a script
// that started the program among them, so that the shell sees the job stop).
enum class Stopping { Process, Group };

// Stops as job control asks, by SIGTSTP's default action, and returns once continued; the
// handler in place before is back by then.
void stop_for_job_control(Stopping who);

// A process's parent and group, from the text of its /proc/PID/stat.
struct ProcessLinks {
  pid_t parent;
  pid_t group;
};
std::optional<ProcessLinks> parse_process_stat(std::string_view stat);

}  // namespace layerwind
