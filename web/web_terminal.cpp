// SPDX-License-Identifier: MIT
#include "web/web_terminal.h"

#include <emscripten.h>

#include <type_traits>

namespace layerwind {
namespace {

// The page reads the cells straight from memory: character, foreground, background.
static_assert(sizeof(Cell) == 3 && std::is_standard_layout_v<Cell>);

// clang-format off
EM_JS(void, page_show, (const unsigned char* cells, int cursor_column, int cursor_row), {
  Module.page.show(HEAPU8.subarray(cells, cells + 80 * 25 * 3), cursor_column, cursor_row);
});

EM_ASYNC_JS(int, page_next_key, (), {
  return await Module.page.nextKey();
});

EM_JS(void, page_discard_keys, (), {
  Module.page.discardKeys();
});

EM_ASYNC_JS(void, page_program_ended, (int status), {
  await Module.page.programEnded(status);
});
// clang-format on

// Kinds of key in the page's encoding; see page.js.
constexpr int kCharacterKey = 0;
constexpr int kExtendedKey = 1;
constexpr int kBreakKey = 2;

}  // namespace

KeyEvent key_from_page(int key) {
  const auto code = static_cast<unsigned char>(key & 0xff);
  switch (key >> 8) {
    case kCharacterKey:
      return KeyEvent::character(code);
    case kExtendedKey:
      return KeyEvent::extended(code);
    case kBreakKey:
      return KeyEvent::ctrl_break();
    default:
      return KeyEvent::end(1);  // the page never sends one: a fault of the page
  }
}

void WebTerminal::show(const Screen& screen) {
  const Position cursor = screen.cursor();
  page_show(&screen.cell_at(1, 1).character, cursor.column, cursor.row);
}

KeyEvent WebTerminal::next_key() { return key_from_page(page_next_key()); }

void WebTerminal::discard_typeahead() { page_discard_keys(); }

void wait_for_restart(int status) { page_program_ended(status); }

}  // namespace layerwind
