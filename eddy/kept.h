// SPDX-License-Identifier: MIT
// A result kept on each thread for the next call with the same inputs: a sweep over frequency
// solves one winding again and again, and a design or a search asks for one figure several
// times over. Keeping it only saves work: the result is the one a fresh thread would make.
#pragma once

#include <optional>

namespace layerwind {

// make() for `key`, or what it gave the last time on this thread if that key equals this one
// (by ==, so that a key holding NaN is never found again). Each place that calls it keeps its
// own result, `make` being a lambda of its own type there.
template <typename Key, typename Make>
const auto& kept_for_key(const Key& key, Make&& make) {
  using Value = decltype(make());
  struct Kept {
    Key key;
    Value value;
  };
  thread_local std::optional<Kept> last;
  if (!last || !(last->key == key)) {
    last.reset();  // the old result's memory given back before the new one's is taken
    last.emplace(Kept{key, make()});
  }
  return last->value;
}

}  // namespace layerwind
