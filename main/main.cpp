#include "main/main_loop.h"
#include "ui/ncurses_terminal.h"

int main() { return layerwind::run_with_terminal(layerwind::run_program); }
