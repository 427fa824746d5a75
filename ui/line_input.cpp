#include "ui/line_input.h"

// Placeholder: the line editor and number reader are being written.
namespace layerwind {
bool convert_number(std::string_view, double& value) {
  value = 0;
  return false;
}
void edit_line() {}
double read_number() { return 0; }
int take_read_status() { return 0; }
void enter_number(std::string_view, double& target) { target = 0; }
std::string_view pending_input() { return {}; }
void reset_line_input() {}
}  // namespace layerwind
