# A thin wrapper over CMake presets. Each target first installs the Debian packages the
# build needs, where they are missing.
.PHONY: run test sanitize fuzz bench number-check probe screenshot package deps clean

run: deps
	cmake --preset default
	cmake --build --preset default --target layerwind
	./build/main/layerwind

test: deps
	cmake --workflow --preset default

sanitize: deps
	cmake --workflow --preset sanitize

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 5).
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzzers

# Medians of ten runs of each benchmark, then each target beside its figure and floor.
bench: deps
	cmake --preset default
	cmake --build --preset default --target layerwind_bench
	./build/bench/layerwind_bench --benchmark_repetitions=10 --benchmark_min_time=0.2 \
	  --benchmark_report_aggregates_only=true

# The number writer and the quick decimal reader against the standard library, 10^8 values
# each: every text and value must agree; prints the times beside the libraries'.
number-check: deps
	cmake --preset default
	cmake --build --preset default --target layerwind_number_check
	./build/bench/layerwind_number_check

# The program on a pseudo-terminal beside bare ncurses programs: start, memory, bytes and
# time per key.
probe: deps
	cmake --preset default
	cmake --build --preset default --target layerwind_probe
	./build/bench/layerwind_probe

# Redraws doc/results-screen.svg, the README's picture, from the program as it now is.
screenshot: deps
	cmake --preset default
	cmake --build --preset default --target layerwind_screenshot
	./build/tools/layerwind_screenshot doc/results-screen.svg

# Builds the Debian package build/layerwind_<version>_<arch>.deb and checks it.
package: deps
	cmake --preset default
	cmake --build --preset default
	scripts/check-package build

deps:
	@scripts/install-deps

clean:
	rm -rf build build-sanitize build-fuzz
