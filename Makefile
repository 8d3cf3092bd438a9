# Thin wrapper over CMake; every target installs missing Debian packages first.
JOBS ?= $(shell nproc)

.PHONY: deps build check play asan bench fuzz clean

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

# libFuzzer builds (clang) of the fuzz targets; FUZZ_SECONDS per target over the seed corpus.
FUZZ_SECONDS ?= 30
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_envelope fuzz_listed_entry fuzz_settings fuzz_jpeg fuzz_png fuzz_astc
	@for t in envelope listed_entry settings astc; do mkdir -p build-fuzz/corpus-$$t && cp -n fuzz/corpus/$$t/* build-fuzz/corpus-$$t/; \
	  build-fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) build-fuzz/corpus-$$t || exit 1; done

clean:
	rm -rf build build-debug build-asan build-fuzz
