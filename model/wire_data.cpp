// SPDX-License-Identifier: MIT
// The published wire tables, as data. Each figure is as its source prints it; nothing here is
// computed or filled in. Functions over these tables are in wire_tables.cpp.
#include <array>

#include "model/wire_tables.h"

namespace layerwind::wire {
namespace {

// Imperial Standard Wire Gauge, BS 3737:1964 (withdrawn), in inches as the standard gives them,
// from 7/0 (number -6) to 50. Sources: Engineering ToolBox, "SWG - Standard Wire Gauge"
// (https://www.engineeringtoolbox.com/swg-standard-wire-gauge-d_1779.html), agreeing with
// simetric.co.uk's "SWG AWG Gage Conversions" (http://simetric.co.uk/siwire.htm).
struct SwgRow {
  int gauge;
  double inches;
};
constexpr SwgRow kSwg[] = {
    {-6, 0.5},    {-5, 0.464},  {-4, 0.432},  {-3, 0.4},    {-2, 0.372},  {-1, 0.348},
    {0, 0.324},   {1, 0.3},     {2, 0.276},   {3, 0.252},   {4, 0.232},   {5, 0.212},
    {6, 0.192},   {7, 0.176},   {8, 0.16},    {9, 0.144},   {10, 0.128},  {11, 0.116},
    {12, 0.104},  {13, 0.092},  {14, 0.08},   {15, 0.072},  {16, 0.064},  {17, 0.056},
    {18, 0.048},  {19, 0.04},   {20, 0.036},  {21, 0.032},  {22, 0.028},  {23, 0.024},
    {24, 0.022},  {25, 0.02},   {26, 0.018},  {27, 0.0164}, {28, 0.0148}, {29, 0.0136},
    {30, 0.0124}, {31, 0.0116}, {32, 0.0108}, {33, 0.01},   {34, 0.0092}, {35, 0.0084},
    {36, 0.0076}, {37, 0.0068}, {38, 0.006},  {39, 0.0052}, {40, 0.0048}, {41, 0.0044},
    {42, 0.004},  {43, 0.0036}, {44, 0.0032}, {45, 0.0028}, {46, 0.0024}, {47, 0.002},
    {48, 0.0016}, {49, 0.0012}, {50, 0.001},
};

// The lookups index the tables directly: SWG rows run gauge by gauge, metric rows thinnest
// first, with each published least overall diameter below the greatest.
constexpr bool swg_rows_in_order() {
  for (std::size_t i = 0; i < std::size(kSwg); ++i) {
    if (kSwg[i].gauge != kThickestSwg + static_cast<int>(i)) return false;
    if (i > 0 && !(kSwg[i].inches < kSwg[i - 1].inches)) return false;
  }
  return std::size(kSwg) == kThinnestSwg - kThickestSwg + 1;
}
static_assert(swg_rows_in_order());

constexpr double kMillimetresPerInch = 25.4;

// Enamelled round copper wire, IEC 60317-0-1: nominal bare diameter (the R20 series, and the
// R40 sizes between, ISO 3), and for grades 1, 2 and 3 the least and greatest overall diameter,
// mm. `{}` is a figure that none of the tables below publishes, kNone a grade with neither. Each
// grade names the table its figures come from:
//   elektrisola-mas  Elektrisola, technical data for enamelled copper wire by size to IEC 60317,
//                    as transcribed in OpenMagnetics MAS data/wires.ndjson, commit 026875f
//                    (least and greatest overall diameter, grades 1-3, 0.050-0.500 mm; grade 3
//                    to 0.710 mm).
//   mas-r20          OpenMagnetics MAS data/wires.ndjson, IEC 60317 round wires 0.56-5.00 mm:
//                    the greatest overall diameter (checked against fetlib-heermann and
//                    Elektrisola where they overlap).
//   fetlib-heermann  fetlib maglib/winding.py, commit ac45ea9: greatest overall diameter to
//                    IEC/DIN EN 60317-0-1; to 1.320 mm from the HEERMANN GmbH DIN EN 60317-0-1
//                    sheet (09/2014), from 1.400 mm from SH-wire's IEC 60317-0-1 size table.
// Corroborated, where they overlap, by LP Industry's and SH-Wire's IEC 60317 tables.
constexpr std::string_view kEl = "elektrisola-mas";
constexpr std::string_view kMas = "mas-r20";
constexpr std::string_view kFet = "fetlib-heermann";
constexpr GradeLimits kNone{};

// clang-format off
constexpr MetricSize kMetric[] = {
    // nominal R20   grade 1                grade 2                grade 3
    {0.050, true,  {{0.055, 0.060, kEl},   {0.061, 0.066, kEl},   {0.067, 0.072, kEl}}},
    {0.053, false, {{0.058, 0.064, kEl},   {0.065, 0.070, kEl},   {0.071, 0.076, kEl}}},
    {0.056, true,  {{0.062, 0.067, kEl},   {0.068, 0.074, kEl},   {0.075, 0.079, kEl}}},
    {0.060, false, {{0.066, 0.072, kEl},   {0.073, 0.079, kEl},   {0.080, 0.085, kEl}}},
    {0.063, true,  {{0.069, 0.076, kEl},   {0.077, 0.083, kEl},   {0.084, 0.088, kEl}}},
    {0.067, false, {{0.074, 0.080, kEl},   {0.081, 0.088, kEl},   {0.089, 0.091, kEl}}},
    {0.071, true,  {{0.078, 0.084, kEl},   {0.085, 0.091, kEl},   {0.092, 0.098, kEl}}},
    {0.075, false, {{0.082, 0.089, kEl},   {0.090, 0.095, kEl},   {0.096, 0.102, kEl}}},
    {0.080, true,  {{0.087, 0.094, kEl},   {0.095, 0.101, kEl},   {0.102, 0.108, kEl}}},
    {0.085, false, {{0.093, 0.100, kEl},   {0.101, 0.107, kEl},   {0.108, 0.114, kEl}}},
    {0.090, true,  {{0.098, 0.105, kEl},   {0.106, 0.113, kEl},   {0.114, 0.120, kEl}}},
    {0.095, false, {{0.103, 0.111, kEl},   {0.112, 0.119, kEl},   {0.120, 0.126, kEl}}},
    {0.100, true,  {{0.108, 0.117, kEl},   {0.118, 0.125, kEl},   {0.126, 0.132, kEl}}},
    {0.106, false, {{0.115, 0.123, kEl},   {0.124, 0.132, kEl},   {0.133, 0.140, kEl}}},
    {0.112, true,  {{0.121, 0.130, kEl},   {0.131, 0.139, kEl},   {0.140, 0.147, kEl}}},
    {0.118, false, {{0.128, 0.136, kEl},   {0.137, 0.145, kEl},   {0.146, 0.154, kEl}}},
    {0.125, true,  {{0.135, 0.144, kEl},   {0.145, 0.154, kEl},   {0.155, 0.163, kEl}}},
    {0.132, false, {{0.143, 0.152, kEl},   {0.153, 0.162, kEl},   {0.163, 0.171, kEl}}},
    {0.140, true,  {{0.151, 0.160, kEl},   {0.161, 0.171, kEl},   {0.172, 0.181, kEl}}},
    {0.150, false, {{0.162, 0.171, kEl},   {0.172, 0.182, kEl},   {0.183, 0.193, kEl}}},
    {0.160, true,  {{0.172, 0.182, kEl},   {0.183, 0.194, kEl},   {0.195, 0.205, kEl}}},
    {0.170, false, {{0.183, 0.194, kEl},   {0.195, 0.205, kEl},   {0.206, 0.217, kEl}}},
    {0.180, true,  {{0.193, 0.204, kEl},   {0.205, 0.217, kEl},   {0.218, 0.229, kEl}}},
    {0.190, false, {{0.204, 0.216, kEl},   {0.217, 0.228, kEl},   {0.229, 0.240, kEl}}},
    {0.200, true,  {{0.214, 0.226, kEl},   {0.227, 0.239, kEl},   {0.240, 0.252, kEl}}},
    {0.212, false, {{0.227, 0.240, kEl},   {0.241, 0.254, kEl},   {0.255, 0.268, kEl}}},
    {0.224, true,  {{0.239, 0.252, kEl},   {0.253, 0.266, kEl},   {0.267, 0.280, kEl}}},
    {0.236, false, {{0.253, 0.267, kEl},   {0.268, 0.283, kEl},   {0.283, 0.298, kEl}}},
    {0.250, true,  {{0.267, 0.281, kEl},   {0.282, 0.297, kEl},   {0.298, 0.312, kEl}}},
    {0.265, false, {{0.283, 0.297, kEl},   {0.298, 0.314, kEl},   {0.315, 0.330, kEl}}},
    {0.280, true,  {{0.298, 0.312, kEl},   {0.313, 0.329, kEl},   {0.330, 0.345, kEl}}},
    {0.300, false, {{0.319, 0.334, kEl},   {0.335, 0.352, kEl},   {0.353, 0.369, kEl}}},
    {0.315, true,  {{0.334, 0.349, kEl},   {0.350, 0.367, kEl},   {0.368, 0.384, kEl}}},
    {0.335, false, {{0.355, 0.372, kEl},   {0.373, 0.391, kEl},   {0.392, 0.408, kEl}}},
    {0.355, true,  {{0.375, 0.392, kEl},   {0.393, 0.411, kEl},   {0.412, 0.428, kEl}}},
    {0.375, false, {{0.396, 0.414, kEl},   {0.415, 0.434, kEl},   {0.435, 0.453, kEl}}},
    {0.400, true,  {{0.421, 0.439, kEl},   {0.440, 0.459, kEl},   {0.460, 0.478, kEl}}},
    {0.425, false, {{0.447, 0.466, kEl},   {0.467, 0.488, kEl},   {0.489, 0.508, kEl}}},
    {0.450, true,  {{0.472, 0.491, kEl},   {0.492, 0.513, kEl},   {0.514, 0.533, kEl}}},
    {0.475, false, {{0.499, 0.519, kEl},   {0.520, 0.541, kEl},   {0.542, 0.562, kEl}}},
    {0.500, true,  {{0.524, 0.544, kEl},   {0.545, 0.566, kEl},   {0.567, 0.587, kEl}}},
    {0.530, false, {kNone,                 kNone,                 {0.600, 0.623, kEl}}},
    {0.560, true,  {{{}, 0.606, kMas},     {{}, 0.630, kMas},     {0.631, 0.653, kEl}}},
    {0.600, false, {kNone,                 kNone,                 {0.675, 0.698, kEl}}},
    {0.630, true,  {{{}, 0.679, kMas},     {{}, 0.704, kMas},     {0.705, 0.728, kEl}}},
    {0.670, false, {kNone,                 kNone,                 {0.750, 0.774, kEl}}},
    {0.710, true,  {{{}, 0.762, kMas},     {{}, 0.789, kMas},     {0.790, 0.814, kEl}}},
    {0.750, false, {kNone,                 kNone,                 kNone}},
    {0.800, true,  {{{}, 0.855, kMas},     {{}, 0.884, kMas},     {{}, 0.911, kMas}}},
    {0.850, false, {kNone,                 kNone,                 kNone}},
    {0.900, true,  {{{}, 0.959, kMas},     {{}, 0.989, kMas},     {{}, 1.018, kMas}}},
    {0.950, false, {kNone,                 kNone,                 kNone}},
    {1.000, true,  {{{}, 1.062, kMas},     {{}, 1.094, kMas},     {{}, 1.124, kMas}}},
    {1.060, false, {kNone,                 kNone,                 kNone}},
    {1.120, true,  {{{}, 1.184, kMas},     {{}, 1.217, kMas},     {{}, 1.248, kMas}}},
    {1.180, false, {kNone,                 kNone,                 kNone}},
    {1.250, true,  {{{}, 1.316, kMas},     {{}, 1.349, kMas},     {{}, 1.381, kMas}}},
    {1.320, false, {{{}, 1.388, kFet},     {{}, 1.422, kFet},     {{}, 1.455, kFet}}},
    {1.400, true,  {{{}, 1.468, kMas},     {{}, 1.502, kMas},     {{}, 1.535, kMas}}},
    {1.500, false, {{{}, 1.570, kFet},     {{}, 1.606, kFet},     kNone}},
    {1.600, true,  {{{}, 1.670, kMas},     {{}, 1.706, kMas},     {{}, 1.740, kMas}}},
    {1.700, false, {{{}, 1.772, kFet},     {{}, 1.809, kFet},     kNone}},
    {1.800, true,  {{{}, 1.872, kMas},     {{}, 1.909, kMas},     {{}, 1.944, kMas}}},
    {1.900, false, {{{}, 1.974, kFet},     {{}, 2.012, kFet},     kNone}},
    {2.000, true,  {{{}, 2.074, kMas},     {{}, 2.112, kMas},     {{}, 2.148, kMas}}},
    {2.120, false, {{{}, 2.196, kFet},     {{}, 2.235, kFet},     kNone}},
    {2.240, true,  {{{}, 2.316, kMas},     {{}, 2.355, kMas},     {{}, 2.392, kMas}}},
    {2.360, false, {kNone,                 kNone,                 kNone}},
    {2.500, true,  {{{}, 2.578, kMas},     {{}, 2.618, kMas},     {{}, 2.656, kMas}}},
    {2.650, false, {kNone,                 kNone,                 kNone}},
    {2.800, true,  {{{}, 2.880, kMas},     {{}, 2.922, kMas},     {{}, 2.961, kMas}}},
    {3.000, false, {kNone,                 kNone,                 kNone}},
    {3.150, true,  {{{}, 3.233, kMas},     {{}, 3.276, kMas},     {{}, 3.316, kMas}}},
};
// clang-format on

constexpr bool metric_rows_in_order() {
  for (std::size_t i = 0; i < std::size(kMetric); ++i) {
    if (i > 0 && !(kMetric[i].nominal_mm > kMetric[i - 1].nominal_mm)) return false;
    for (const GradeLimits& grade : kMetric[i].grades) {
      if (grade.least_overall_mm && grade.greatest_overall_mm &&
          !(*grade.least_overall_mm < *grade.greatest_overall_mm)) {
        return false;
      }
      if (grade.greatest_overall_mm && !(*grade.greatest_overall_mm > kMetric[i].nominal_mm)) {
        return false;
      }
    }
  }
  return kMetric[0].nominal_mm == kThinnestMetricMm &&
         kMetric[std::size(kMetric) - 1].nominal_mm == kThickestMetricMm;
}
static_assert(metric_rows_in_order());

}  // namespace

std::span<const MetricSize> metric_sizes() { return kMetric; }

std::optional<double> swg_diameter_mm(int gauge) {
  if (gauge < kThickestSwg || gauge > kThinnestSwg) return std::nullopt;
  return kSwg[gauge - kThickestSwg].inches * kMillimetresPerInch;
}

}  // namespace layerwind::wire
