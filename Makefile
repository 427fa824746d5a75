# A thin wrapper over CMake presets. Each target first installs the Debian packages the
# build needs, where they are missing.
.PHONY: run test sanitize bench deps clean

run: deps
	cmake --preset default
	cmake --build --preset default --target layerwind
	./build/layerwind

test: deps
	cmake --workflow --preset default

sanitize: deps
	cmake --workflow --preset sanitize

bench: deps
	cmake --preset default
	cmake --build --preset default
	./build/bench/layerwind_bench

deps:
	@scripts/install-deps

clean:
	rm -rf build build-sanitize
