#include "ui/number_format.h"

#include <cstdio>

#include "ui/console.h"

// Placeholder: the numeric field rules are being written.
namespace layerwind {
std::string format_number(double value, int width, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}
void write_number(double value, int width, int decimals) {
  write_text(format_number(value, width, decimals));
}
}  // namespace layerwind
