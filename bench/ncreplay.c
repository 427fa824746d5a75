// SPDX-License-Identifier: MIT
/* ncreplay.c -- the floor for one update of a full-screen ncurses program here: shows the
   screens of a file one after another, the next at each key, as plainly as ncurses allows,
   and ends at the key after the last. Its key-to-update time is what any ncurses program
   pays to show the same change.
   The file holds screens of 25 rows of 80 cells, each cell four bytes (character,
   foreground, background, attributes: 1 bold, 2 reverse; colour 255 is the terminal's
   default), followed by the cursor's row and column, from 0. */
#include <curses.h>
#include <stdio.h>
#include <stdlib.h>

enum { ROWS = 25, COLUMNS = 80, CELL = 4, SCREEN_BYTES = ROWS * COLUMNS * CELL + 2, DEFAULT = 255 };

static unsigned char pair_of[256][256];
static int pairs_made;

static short colour(unsigned char number) { return number == DEFAULT ? -1 : number; }

static chtype look(const unsigned char* cell) {
  unsigned char* pair = &pair_of[cell[1]][cell[2]];
  if (*pair == 0 && pairs_made < 255 && pairs_made + 1 < COLOR_PAIRS) {
    *pair = (unsigned char)++pairs_made;
    init_pair(*pair, colour(cell[1]), colour(cell[2]));
  }
  return cell[0] | COLOR_PAIR(*pair) | (cell[3] & 1 ? A_BOLD : 0) | (cell[3] & 2 ? A_REVERSE : 0);
}

static void draw(const unsigned char* screen) {
  for (int row = 0; row < ROWS; ++row) {
    chtype line[COLUMNS];
    for (int column = 0; column < COLUMNS; ++column)
      line[column] = look(screen + (row * COLUMNS + column) * CELL);
    mvaddchnstr(row, 0, line, COLUMNS);
  }
  move(screen[SCREEN_BYTES - 2], screen[SCREEN_BYTES - 1]);
  refresh();
}

int main(int argc, char** argv) {
  FILE* file = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (file == NULL) {
    fprintf(stderr, "usage: ncreplay SCREENS\n");
    return 2;
  }
  unsigned char* screens = NULL;
  size_t count = 0;
  for (;;) {
    unsigned char* more = realloc(screens, (count + 1) * SCREEN_BYTES);
    if (more == NULL) break;
    screens = more;
    if (fread(screens + count * SCREEN_BYTES, SCREEN_BYTES, 1, file) != 1) break;
    ++count;
  }
  fclose(file);
  if (count == 0) return 2;
  initscr();
  cbreak();
  noecho();
  keypad(stdscr, TRUE);
  set_escdelay(25);
  start_color();
  use_default_colors();
  for (size_t shown = 0; shown < count; ++shown) {
    if (shown > 0) getch();
    draw(screens + shown * SCREEN_BYTES);
  }
  getch();
  endwin();
  free(screens);
  return 0;
}
