// The six inputs and eleven results of a design, each described once: its short name, its
// member of the record, its unit, and what the form or the results panel shows of it. The
// screens, the command line's reports and its JSON and CSV writers all walk these tables.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "model/design.h"

namespace layerwind {

// A unit the screens show a length in once more, beside the record's own.
enum class SecondUnit : unsigned char {
  none,
  inches,  // millimetres shown in inches as well
  feet,    // metres shown in feet as well
};

struct InputField {
  std::string_view key;   // its name in the record, in JSON and in CSV
  std::string_view name;  // in words, as a report names it
  std::string_view unit;  // the record's unit; empty for a pure number
  double DesignRecord::*member;
  double DesignInputs::*given;
  int decimals;                          // in the form panel
  SecondUnit second = SecondUnit::none;  // the form shows the three lengths in inches too
  int second_decimals = 0;
};

inline constexpr InputField kInputFields[] = {
    {"A", "inside diameter", "mm", &DesignRecord::A, &DesignInputs::A, 1, SecondUnit::inches, 3},
    {"B", "outside diameter", "mm", &DesignRecord::B, &DesignInputs::B, 1, SecondUnit::inches, 3},
    {"C", "length", "mm", &DesignRecord::C, &DesignInputs::C, 1, SecondUnit::inches, 3},
    {"N", "turns", "", &DesignRecord::N, &DesignInputs::N, 1},
    {"RATIO", "wire ratio", "", &DesignRecord::RATIO, &DesignInputs::RATIO, 3},
    {"F", "test frequency", "kHz", &DesignRecord::F, &DesignInputs::F, 2},
};

// The input field of `member`, one of A, B, C, N, RATIO and F.
consteval const InputField& input_field(double DesignRecord::*member) {
  for (const InputField& field : kInputFields) {
    if (field.member == member) return field;
  }
  throw "not an input of the record";  // a compile-time error
}

struct ResultField {
  std::string_view key;    // its name in the record, in JSON and in CSV
  std::string_view label;  // as the results panel names it
  std::string_view unit;   // the unit and remark a report writes after the value
  double DesignRecord::*member;
  int decimals;                          // in the results panel
  SecondUnit second = SecondUnit::none;  // the panel shows it in this unit too
  int second_decimals = 0;
};

// In the order of the results panel.
inline constexpr ResultField kResultFields[] = {
    {"UH", "Inductance", "micro-henrys", &DesignRecord::UH, 1},
    {"X", "Inductive reactance", "ohms at test frequency", &DesignRecord::X, 1},
    {"Q", "Q", "approx, at test frequency", &DesignRecord::Q, 0},
    {"CS", "Self-capacitance", "pico-farads approx", &DesignRecord::CS, 1},
    {"FSELF", "Self-resonant frequency", "mega-hertz approx", &DesignRecord::FSELF, 2},
    {"PF", "Resonate to test freq with", "pico-farads ( Deduct coil self pF )", &DesignRecord::PF,
     0},
    {"DIA", "Bare wire diameter", "milli-metres", &DesignRecord::DIA, 2, SecondUnit::inches, 3},
    {"AWG", "Wire gauge", "AWG", &DesignRecord::AWG, 1},
    {"LEN", "Wire length", "metres", &DesignRecord::LEN, 2, SecondUnit::feet, 1},
    {"N1", "Number of layers", "", &DesignRecord::N1, 1},
    {"N2", "Turns per layer", "", &DesignRecord::N2, 1},
};

// A figure of the record by its key alone.
struct RecordField {
  std::string_view key;
  double DesignRecord::*member = nullptr;
};

// The inputs, then the results: every figure of a JSON report and every column of a CSV row.
inline constexpr auto kRecordFields = [] {
  std::array<RecordField, std::size(kInputFields) + std::size(kResultFields)> fields{};
  std::size_t next = 0;
  for (const InputField& field : kInputFields) fields[next++] = {field.key, field.member};
  for (const ResultField& field : kResultFields) fields[next++] = {field.key, field.member};
  return fields;
}();

}  // namespace layerwind
