// SPDX-License-Identifier: MIT
// What `layerwind --help` prints: every option, in the words of the manual page, to 80 columns.
#pragma once

#include <string_view>

namespace layerwind {

std::string_view help_text();

}  // namespace layerwind
