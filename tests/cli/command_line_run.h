// Running the command line in the test program: its arguments, standard input as a file and
// its output and error collected in memory; and the results the model gives for a design.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "model/calculate.h"
#include "model/design.h"
#include "model/limits.h"

namespace layerwind {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline std::string read_memory_stream(std::FILE* file, char*& data, std::size_t& size) {
  std::fclose(file);
  std::string text(data, size);
  std::free(data);
  return text;
}

// Runs the command line with `args` after the program name, `input` on standard input.
inline Outcome run(std::vector<std::string> args, const std::string& input = "",
                   std::FILE* out_override = nullptr) {
  args.insert(args.begin(), "layerwind");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::FILE* in = std::tmpfile();
  std::fwrite(input.data(), 1, input.size(), in);
  std::rewind(in);

  char *out_data = nullptr, *err_data = nullptr;
  std::size_t out_size = 0, err_size = 0;
  std::FILE* out = open_memstream(&out_data, &out_size);
  std::FILE* err = open_memstream(&err_data, &err_size);
  Outcome result;
  result.status = run_command_line(static_cast<int>(args.size()), argv.data(), in,
                                   out_override ? out_override : out, err);
  std::fclose(in);
  result.out = read_memory_stream(out, out_data, out_size);
  result.err = read_memory_stream(err, err_data, err_size);
  return result;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  return parts;
}

inline DesignRecord calculated(double A, double B, double C, double N, double RATIO, double F) {
  reset_design();
  set_inputs(design, {A, B, C, N, RATIO, F});
  LIMITINPUTS();
  CALCULATE();
  return design;
}

// The value after "KEY": in a one-line JSON object.
inline double json_value(const std::string& json, const std::string& key) {
  const std::string marker = "\"" + key + "\":";
  const std::size_t at = json.find(marker);
  if (at == std::string::npos) {
    ADD_FAILURE() << key << " missing from " << json;
    return 0;
  }
  const char* start = json.data() + at + marker.size();
  double value = 0;
  std::from_chars(start, json.data() + json.size(), value);
  return value;
}

}  // namespace layerwind
