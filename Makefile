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

# Builds only what playing needs, and generates the pictures while it compiles.
play: deps
	@JOBS=$(JOBS) scripts/play

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@cmake --build build-asan --target assets_small server_content_small -j $(JOBS)
	@cd build-asan && ctest -j $(JOBS) --output-on-failure --timeout 900

# Everything the benchmark programs read: the full assets, the small sample set and its server tree.
bench: build
	@cmake --build build --target assets_full assets_small server_content_small -j $(JOBS)
	@scripts/run-benchmarks

# libFuzzer builds (clang) of every fuzz target, each run FUZZ_SECONDS over its seeds (the picture
# and video targets also over the generated small assets and previews), inputs up to 1 MB, with the
# bracket dictionary.
# Crash files go to build-fuzz/artifacts/<target>/; one worth keeping becomes a named seed under
# fuzz/corpus/<target>/. The last line of each run gives its executions and coverage. An input that
# runs past FUZZ_INPUT_SECONDS or grows past FUZZ_RSS_MB counts as a fault (a hang, unbounded memory).
FUZZ_SECONDS ?= 30
FUZZ_INPUT_SECONDS ?= 10
FUZZ_RSS_MB ?= 2048
FUZZ_TARGETS := envelope listed_entry settings jpeg png astc json driver_commands content_request pack_list pack_picture video \
  exif picture_import resize
fuzz: build
	@cmake --build build --target assets_small server_content_small -j $(JOBS)
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_FUZZ=ON -DQM_WERROR=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@mkdir -p build-fuzz/corpus-jpeg build-fuzz/corpus-png
	@cp -n build/assets-small/Season1/Thumbs/*.jpg build-fuzz/corpus-jpeg/ 2>/dev/null || true
	@cp -n build/assets-small/UI/*.png build-fuzz/corpus-png/ 2>/dev/null || true
	@mkdir -p build-fuzz/corpus-video && cp -n build/server-content-small/files/*.mp4 build-fuzz/corpus-video/ 2>/dev/null || true
	@for t in $(FUZZ_TARGETS); do mkdir -p build-fuzz/corpus-$$t build-fuzz/artifacts/$$t; \
	  if [ -d fuzz/corpus/$$t ]; then cp -n fuzz/corpus/$$t/* build-fuzz/corpus-$$t/; fi; \
	  echo "== fuzz_$$t"; \
	  build-fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=1048576 -dict=fuzz/brackets.dict \
	    -timeout=$(FUZZ_INPUT_SECONDS) -rss_limit_mb=$(FUZZ_RSS_MB) \
	    -artifact_prefix=build-fuzz/artifacts/$$t/ -print_final_stats=1 build-fuzz/corpus-$$t 2>build-fuzz/fuzz_$$t.log; \
	  rc=$$?; grep -E '^#[0-9]+.*(DONE|pulse)|stat::number_of_executed_units|stat::peak_rss' build-fuzz/fuzz_$$t.log | tail -3; \
	  if [ $$rc -ne 0 ]; then echo "fuzz_$$t failed: see build-fuzz/fuzz_$$t.log"; exit 1; fi; done

clean:
	rm -rf build build-debug build-asan build-fuzz
