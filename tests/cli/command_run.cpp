/*
 * Runs the command line within the test process: input goes in through a temporary file, both
 * output streams are caught in memory, and their text comes back with the exit status.
 */
#include "tests/cli/command_run.h"

#include <cstdio>
#include <cstdlib>

#include "cli/command_line.h"

namespace layerwind {
namespace {

std::string taken(std::FILE* file, char*& data, std::size_t& size) {
  // Closing must come first, because open_memstream settles the buffer pointer and size only on a
  // flush or close.
  std::fclose(file);
  std::string text(data, size);
  std::free(data);
  return text;
}

}  // namespace

Outcome run_program(std::vector<std::string> args, const std::string& input) {
  args.insert(args.begin(), "layerwind");
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change from here on.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);
  char *out_data = nullptr, *err_data = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_data, &out_size);
  std::FILE* err = open_memstream(&err_data, &err_size);
  Outcome outcome;
  outcome.status = run_command_line(static_cast<int>(args.size()), argv.data(), in, out, err);
  std::fclose(in);
  outcome.out = taken(out, out_data, out_size);
  outcome.err = taken(err, err_data, err_size);
  return outcome;
}

}  // namespace layerwind
