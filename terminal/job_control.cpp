#include "terminal/job_control.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace layerwind {
namespace {

// A parent in another group of our session: a shell that can continue the group.
bool continues_the_group(pid_t parent, pid_t group, pid_t session) {
  return parent > 0 && getpgid(parent) != group && getsid(parent) == session;
}

std::optional<ProcessLinks> links_of(const std::string& pid) {
  std::ifstream file("/proc/" + pid + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  return parse_process_stat(stat);
}

}  // namespace

std::optional<ProcessLinks> parse_process_stat(std::string_view stat) {
  // "pid (name) state parent group ...": the name may hold blanks and brackets itself.
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::istringstream fields{std::string(stat.substr(name_end + 1))};
  std::string state;
  long parent = 0;
  long group = 0;
  if (!(fields >> state >> parent >> group)) return std::nullopt;
  return ProcessLinks{static_cast<pid_t>(parent), static_cast<pid_t>(group)};
}

bool process_group_can_stop() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  // The usual case first: the shell that started us.
  if (continues_the_group(getppid(), group, session)) return true;
  // Otherwise another member of the group may have such a parent (a script started by a
  // shell, running us in its own group).
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return false;
  bool can_stop = false;
  while (const dirent* entry = readdir(processes)) {
    const std::string pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto links = links_of(pid);
    if (links && links->group == group && continues_the_group(links->parent, group, session)) {
      can_stop = true;
      break;
    }
  }
  closedir(processes);
  return can_stop;
}

void stop_for_job_control(Stopping who) {
  struct sigaction stop_now {};
  stop_now.sa_handler = SIG_DFL;
  sigemptyset(&stop_now.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &stop_now, &ours);
  // Either way the signal reaches this process before the call returns, and stops it there.
  if (who == Stopping::Group) {
    kill(0, SIGTSTP);
  } else {
    raise(SIGTSTP);
  }
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace layerwind
