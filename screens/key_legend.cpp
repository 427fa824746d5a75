// SPDX-License-Identifier: MIT
#include "screens/key_legend.h"

#include "console/console.h"
#include "console/regions.h"

namespace layerwind {

// Writes the three legend rows from top to bottom, selecting each row's region before its text;
// the prompt goes last so the cursor rests after it.
void write_key_legend() {
  W23();
  write_text(" Vary Inside diameter: 1,2    Outside dia: 3,4    Length: 5,6    Dia Ratio: [,]");
  W24();
  write_text(" Nunber of turns: 7,8         Frequency: 9,0        Aspect ratio of former: Z,X");
  W25();
  write_text(" Hit I,O,L,N,R,F to change data.    S(tart again),    Q(uit program) ....  ");
}

}  // namespace layerwind
