// SPDX-License-Identifier: MIT
// A shell's job control in miniature, for the end-to-end tests. It runs the program named by
// its arguments as a job: in a process group of its own, in the terminal's foreground, as an
// interactive shell does. When the job stops, it takes the terminal back, writes
// "job_shell: stopped" and reads lines until one is "fg", which continues the job in the
// foreground again. It ends with the job's exit status, or 128 plus the number of the
// signal that killed the job.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

constexpr int kJobControlSignals[] = {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT};

void write_text(const std::string& text) {
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

// Reads lines from the terminal until one is "fg"; false at the end of input.
bool wait_for_fg() {
  std::string line;
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    if (byte != '\n') {
      line += byte;
      continue;
    }
    if (line == "fg") return true;
    line.clear();
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // A shell keeps job control's signals off itself.
  for (const int number : kJobControlSignals) signal(number, SIG_IGN);
  const pid_t job = fork();
  if (job < 0) return 1;
  if (job == 0) {
    setpgid(0, 0);
    tcsetpgrp(STDIN_FILENO, getpid());
    for (const int number : kJobControlSignals) signal(number, SIG_DFL);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    if (!WIFSTOPPED(status)) continue;
    tcsetpgrp(STDIN_FILENO, getpgrp());
    write_text("job_shell: stopped\r\n");
    if (!wait_for_fg()) return 1;
    tcsetpgrp(STDIN_FILENO, job);
    kill(-job, SIGCONT);
  }
}
