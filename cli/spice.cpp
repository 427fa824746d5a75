#include "cli/spice.h"

#include <cmath>

#include "model/fields.h"
#include "text/number_text.h"

namespace layerwind {
namespace {

constexpr double kHenriesPerMicrohenry = 1e-6;
constexpr double kFaradsPerPicofarad = 1e-12;
constexpr int kCommentFigures = 6;

bool positive_finite(double value) {
  return std::isfinite(value) && value > 0;
}

// The loss resistance in series with the inductance, and what it is.
struct LossResistance {
  double ohms;
  const char* what;
};

LossResistance loss_resistance(const DesignFigures& figures) {
  return {figures.record.RAC, "the loss resistance of the Q the results screen shows"};
}

}  // namespace

std::string spice_name(const DesignRecord& record) {
  std::string name = "coil";
  for (const InputField& field : kInputFields) {
    name += '_';
    for (char c : shortest_text(record.*field.member)) {
      if (c == '.') {
        name += 'p';
      } else if (c == '-') {
        name += 'm';
      } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) {
        name += c;
      }  // a '+' of an exponent says nothing
    }
  }
  return name;
}

bool write_spice(OutputBuffer& out, const DesignFigures& figures, const char* version) {
  const DesignRecord& r = figures.record;
  const LossResistance loss = loss_resistance(figures);
  const double henries = r.UH * kHenriesPerMicrohenry;
  const double farads = r.CS * kFaradsPerPicofarad;
  if (!positive_finite(henries) || !positive_finite(loss.ohms) || !positive_finite(farads)) {
    return false;
  }
  const std::string name = spice_name(r);
  out.text("* layerwind ");
  out.text(version);
  out.text(": inside diameter ");
  out.number(r.A);
  out.text(" mm, outside diameter ");
  out.number(r.B);
  out.text(" mm, length ");
  out.number(r.C);
  out.text(" mm, ");
  out.number(r.N);
  out.text(" turns, wire ratio ");
  out.number(r.RATIO);
  out.text("; DC resistance ");
  out.text(significant_figures(figures.wire.dc_resistance_ohm, kCommentFigures));
  out.text(" ohm at ");
  out.number(figures.computed.celsius);
  out.text(" C; R1 holds at the test frequency, ");
  out.number(r.F);
  out.text(" kHz\n* R1 is ");
  out.text(loss.what);
  out.text("; self-resonant near ");
  out.text(significant_figures(r.FSELF, kCommentFigures));
  out.text(" MHz\n.subckt ");
  out.text(name);
  out.text(" 1 2\nL1 1 3 ");
  out.number(henries);
  out.text("\nR1 3 2 ");
  out.number(loss.ohms);
  out.text("\nC1 1 2 ");
  out.number(farads);
  out.text("\n.ends ");
  out.text(name);
  out.character('\n');
  return true;
}

}  // namespace layerwind
