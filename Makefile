# Thin wrapper over CMake; every target installs missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: deps build check play asan bench clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

check: build
	@cmake --build build --target assets_small server_content_small -j $(JOBS)
	@cd build && ctest -j $(JOBS) --output-on-failure --timeout 600

play: build
	@scripts/play

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cmake --build build-asan --target assets_small server_content_small -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure --timeout 900

bench: build
	@cmake --build build --target assets_full -j $(JOBS)
	@scripts/run-benchmarks

clean:
	rm -rf build build-debug build-asan
