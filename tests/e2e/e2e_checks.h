// SPDX-License-Identifier: MIT
// What the end-to-end tests look for on the emulated terminal: its screen as an in-memory
// one, to compare with golden screens and with the program run in-process, and the
// terminal as it must be left when a program ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "tests/pty/pty_session.h"

namespace layerwind::e2e {

using pty::PtySession;
using pty::same_modes;
using pty::ScreenCell;
using pty::SessionOptions;

// The top-left 80x25 cells of the emulated terminal, with its cursor.
Screen emulated_screen(const PtySession& session);

// Waits until the emulated terminal shows the golden screen `name`; on a timeout the
// difference is reported as a test failure and the result is false.
bool shows_golden(PtySession& session, const char* name);

// The program ends of itself, not killed by a signal, with exit status `status`.
::testing::AssertionResult exits_with(PtySession& session, int status);

// The terminal as it was before the program started: the same modes, the cursor shown,
// the normal screen, and cursor keys sending `normal_up` for Up (keypad mode off).
::testing::AssertionResult terminal_given_back(PtySession& session, const std::string& normal_up);

}  // namespace layerwind::e2e
