// SPDX-License-Identifier: MIT
#include "screens/value_fields.h"

#include "console/console.h"
#include "text/display_units.h"
#include "text/number_format.h"

namespace layerwind {

// Puts one record value on the screen: the member is read through the field's pointer, converted
// if the field shows a second unit, then formatted to the field's width.
void write_number(double value, int width, int decimals) {
  write_text(format_number(value, width, decimals));
}

double shown_value(const ValueField& field, const DesignRecord& record) {
  const double value = record.*field.member;
  switch (field.unit) {
    case SecondUnit::inches:
      return millimetres_in_inches(value);
    case SecondUnit::feet:
      return metres_in_feet(value);
    case SecondUnit::none:
      break;
  }
  return value;
}

void write_field(const ValueField& field, const DesignRecord& record) {
  // The position counts from the current window, so callers select their panel first, as
  // WRITERESULTS does with W4.
  GOTOXY(field.column, field.row);
  write_number(shown_value(field, record), field.width, field.decimals);
}

}  // namespace layerwind
