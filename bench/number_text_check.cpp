// SPDX-License-Identifier: MIT
// The program's own number writer and quick decimal reader against the standard library, on
// 10^8 values each: every text must be the one std::to_chars writes and every value the one
// std::from_chars reads, bit for bit, whether the word stands alone or a line goes on after
// it. Prints the disagreements (there must be none) and the
// time each takes, beside the libraries that could do the same job: fmt's default
// formatting, which lays numbers out otherwise, and fast_float's reader.
//
//   layerwind_number_check [values]      (default 100000000)
#include <fast_float/fast_float.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fmt/compile.h>
#include <fmt/format.h>

#include "text/number_grammar.h"
#include "text/plain_decimal.h"
#include "text/shortest_number.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kBatch = 1 << 20;  // values made, checked and timed at a time

// A spread of doubles: any bit pattern, whole numbers of every size, and values of the kind
// a coil design gives, a few digits before the point and many after.
double spread_value(std::mt19937_64& random, std::uint64_t index) {
  switch (index % 4) {
    case 0: {
      const double value = std::bit_cast<double>(random());
      return std::isfinite(value) ? value : 1.5;
    }
    case 1:
      return static_cast<double>(random() >> (random() % 64));
    case 2:
      return std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 60);
    default:
      return std::exp(static_cast<double>(random() % 2000) / 100 - 7) * 1.2345678;
  }
}

// Plain decimals as people and spreadsheets type them: a sign now and then, up to 19 digits,
// the point anywhere or nowhere.
std::string plain_word(std::mt19937_64& random) {
  std::string word;
  if (random() % 8 == 0) word += random() % 2 ? '-' : '+';
  const int digits = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 19 : 8));
  const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: none
  for (int i = 0; i < digits; ++i) {
    if (i == point) word += '.';
    word += static_cast<char>('0' + random() % 10);
  }
  if (point == digits) word += '.';
  return word;
}

struct Timing {
  double seconds = 0;
  void add(Clock::time_point start) {
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
};

template <typename Write>
Timing time_writes(const std::vector<double>& values, std::vector<char>& text, Write&& write) {
  Timing timing;
  const auto start = Clock::now();
  char* out = text.data();
  for (const double value : values) out = write(out, value);
  timing.add(start);
  if (out == text.data()) std::abort();  // keeps the writes
  return timing;
}

std::uint64_t check_writer(std::uint64_t count) {
  std::mt19937_64 random(20240601);
  std::vector<double> values(kBatch);
  std::vector<char> ours(kBatch * 32), library(kBatch * 32), other(kBatch * 32);
  Timing ours_time, library_time, fmt_time;
  std::uint64_t differences = 0;
  for (std::uint64_t done = 0; done < count; done += kBatch) {
    for (std::size_t i = 0; i < kBatch; ++i) values[i] = spread_value(random, done + i);
    ours_time.seconds += time_writes(values, ours, [](char* out, double value) {
                           return layerwind::shortest_to_chars(out, value);
                         }).seconds;
    library_time.seconds += time_writes(values, library, [](char* out, double value) {
                              return std::to_chars(out, out + 32, value).ptr;
                            }).seconds;
    fmt_time.seconds += time_writes(values, other, [](char* out, double value) {
                          return fmt::format_to(out, FMT_COMPILE("{}"), value);
                        }).seconds;
    for (const double value : values) {
      char a[32], b[32];
      const std::size_t a_size = layerwind::shortest_to_chars(a, value) - a;
      const std::size_t b_size = std::to_chars(b, b + 32, value).ptr - b;
      if (a_size != b_size || std::memcmp(a, b, a_size) != 0) {
        if (++differences <= 10) {
          std::printf("  %.*s where to_chars writes %.*s\n", static_cast<int>(a_size), a,
                      static_cast<int>(b_size), b);
        }
      }
    }
  }
  const double n = static_cast<double>(count);
  std::printf("shortest_to_chars against std::to_chars: %llu values, %llu differ\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(differences));
  std::printf("  shortest_to_chars %.1f ns, std::to_chars %.1f ns, fmt \"{}\" %.1f ns a value\n",
              ours_time.seconds / n * 1e9, library_time.seconds / n * 1e9,
              fmt_time.seconds / n * 1e9);
  return differences;
}

template <typename Read>
Timing time_reads(const std::vector<std::string>& words, double& sum, Read&& read) {
  Timing timing;
  const auto start = Clock::now();
  for (const std::string& word : words) sum += read(word);
  timing.add(start);
  return timing;
}

// Whether `word` followed by more of a line reads as `alone`, the word read by itself: a
// word under eight characters then goes the quick way of short words.
bool same_in_a_line(const std::string& word, const layerwind::PlainDecimal& alone) {
  char line[64] = {};
  std::memcpy(line, word.data(), word.size());
  std::memcpy(line + word.size(), " 1234567", 8);
  const layerwind::PlainDecimal read = layerwind::read_plain_decimal({line, word.size() + 8});
  return read.length == alone.length && read.as_shortest == alone.as_shortest &&
         std::memcmp(&read.value, &alone.value, sizeof read.value) == 0;
}

std::uint64_t check_reader(std::uint64_t count) {
  std::mt19937_64 random(20240602);
  std::vector<std::string> words(kBatch);
  Timing ours_time, library_time, fast_float_time;
  std::uint64_t differences = 0, quick = 0;
  double sum = 0;
  for (std::uint64_t done = 0; done < count; done += kBatch) {
    for (std::string& word : words) word = plain_word(random);
    ours_time.seconds += time_reads(words, sum, [](const std::string& word) {
                           return layerwind::read_plain_decimal(word).value;
                         }).seconds;
    library_time.seconds += time_reads(words, sum, [](const std::string& word) {
                              double value = 0;
                              const char* first = word.data() + (word[0] == '+' ? 1 : 0);
                              std::from_chars(first, word.data() + word.size(), value);
                              return value;
                            }).seconds;
    fast_float_time.seconds += time_reads(words, sum, [](const std::string& word) {
                                 double value = 0;
                                 const char* first = word.data() + (word[0] == '+' ? 1 : 0);
                                 fast_float::from_chars(first, word.data() + word.size(), value);
                                 return value;
                               }).seconds;
    for (const std::string& word : words) {
      double ours = -1, expected = 0;
      if (!layerwind::convert_number(word, ours)) std::abort();
      const layerwind::PlainDecimal alone = layerwind::read_plain_decimal(word);
      if (alone.length == word.size()) ++quick;
      if (!same_in_a_line(word, alone) && ++differences <= 10) {
        std::printf("  %s reads otherwise with a line after it\n", word.c_str());
      }
      const char* first = word.data() + (word[0] == '+' ? 1 : 0);
      std::from_chars(first, word.data() + word.size(), expected);
      if (expected == 0) expected = 0;  // the grammar stores zero without a sign
      if (std::memcmp(&ours, &expected, sizeof ours) != 0 && ++differences <= 10) {
        std::printf("  %s reads as %.17g where from_chars gives %.17g\n", word.c_str(), ours,
                    expected);
      }
    }
  }
  const double n = static_cast<double>(count);
  std::printf(
      "convert_number against std::from_chars: %llu plain decimals (%.1f %% the quick way), "
      "%llu differ\n",
      static_cast<unsigned long long>(count), 100.0 * static_cast<double>(quick) / n,
      static_cast<unsigned long long>(differences));
  std::printf(
      "  read_plain_decimal %.1f ns, std::from_chars %.1f ns, fast_float %.1f ns a word"
      " (%g)\n",
      ours_time.seconds / n * 1e9, library_time.seconds / n * 1e9,
      fast_float_time.seconds / n * 1e9, sum == 0 ? 0.0 : 1.0);
  return differences;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000000;
  const std::uint64_t rounded = (count + kBatch - 1) / kBatch * kBatch;
  const std::uint64_t differences = check_writer(rounded) + check_reader(rounded);
  return differences == 0 ? 0 : 1;
}
