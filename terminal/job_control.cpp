// SPDX-License-Identifier: MIT
#include "terminal/job_control.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <string>
#include <system_error>

namespace layerwind {
namespace {

// A parent in another group of our session: a shell that can continue the group.
bool continues_the_group(pid_t parent, pid_t group, pid_t session) {
  return parent > 0 && getpgid(parent) != group && getsid(parent) == session;
}

std::optional<ProcessLinks> links_of(const char* pid) {
  const std::string path = std::string("/proc/") + pid + "/stat";
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::array<char, 1024> text{};
  const ssize_t count = read(fd, text.data(), text.size());
  close(fd);
  if (count <= 0) return std::nullopt;
  return parse_process_stat(std::string_view(text.data(), static_cast<size_t>(count)));
}

// The next field of `text`, skipping blanks; empty at the end.
std::string_view next_field(std::string_view& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  const size_t end = text.find(' ', start);
  const std::string_view field = text.substr(start, end - start);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end);
  return field;
}

std::optional<long> number(std::string_view field) {
  long value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ProcessLinks> parse_process_stat(std::string_view stat) {
  // "pid (name) state parent group ...": the name may hold blanks and brackets itself.
  const size_t name_end = stat.rfind(')');
  if (name_end == std::string_view::npos) return std::nullopt;
  std::string_view fields = stat.substr(name_end + 1);
  next_field(fields);  // the state
  const auto parent = number(next_field(fields));
  const auto group = number(next_field(fields));
  if (!parent || !group) return std::nullopt;
  return ProcessLinks{static_cast<pid_t>(*parent), static_cast<pid_t>(*group)};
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
    const std::string_view pid = entry->d_name;
    if (pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const auto links = links_of(entry->d_name);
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
