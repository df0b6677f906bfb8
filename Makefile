# Kiln Shell: the commands a developer and CI use.
JOBS  ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: all deps build test test-whole demo demo-road demo-package reskin lua-api bench asan tsan format clean

all: build

deps:
	bash scripts/install-deps

build/build.ninja: CMakeLists.txt | deps
	$(CMAKE) -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug

build: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# Each test program once more as one process, its tests in shuffled order: a test that leans on
# what another left behind fails here. BUILD selects the build folder.
BUILD ?= build
test-whole:
	bash scripts/run-test-programs $(BUILD) --gtest_shuffle

# `make demo` runs the road sample (examples/road) against the project's own servers:
# scripts/road-demo starts the update server and the game server on free loopback ports, runs
# kiln-shell on the built road package twice as an Android edition (the first run updates, the
# second finds nothing due), prints what a person would watch (docs/road-demo.md has a run's
# log) and stops the servers. DEMO=hello (or another sample folder) runs that sample instead,
# as demo-package does.
DEMO ?= road
ifeq ($(DEMO),road)
demo: demo-road
else
demo: demo-package
endif

demo-road: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS) --target kiln-shell kiln-gameserver road_sample
	bash scripts/road-demo build

# Builds the programs the sample needs (not the tests), packs the sample's scripts into its Lua
# bundle and its start-up texts into its configuration bundle, where the shell reads them, and
# each content bundle of bundles/<path>.manifest.json into streaming/and/<path>.kiln3d; a
# sample with maps gets its terrain, area and obstacle files written by kiln-map and packed into
# terrain bundles. Then it runs the sample for three frames.
demo-package: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS) --target kiln-shell kiln-bundle kiln-map
	mkdir -p examples/$(DEMO)/streaming/and/lua examples/$(DEMO)/streaming/and/config
	./build/apps/kiln-bundle/kiln-bundle build examples/$(DEMO)/lua/lua.manifest.json \
	  examples/$(DEMO)/streaming/and/lua/lua.kiln3d
	./build/apps/kiln-bundle/kiln-bundle build examples/$(DEMO)/lua/config.manifest.json \
	  examples/$(DEMO)/streaming/and/config/config.kiln3d
	set -e; if [ -d examples/$(DEMO)/bundles ]; then cd examples/$(DEMO)/bundles && \
	  for f in $$(find . -name '*.manifest.json' | sort); do \
	    out=../streaming/and/$${f%.manifest.json}.kiln3d; mkdir -p $$(dirname $$out); \
	    ../../../build/apps/kiln-bundle/kiln-bundle build $$f $$out; done; fi
	set -e; for map in $(wildcard examples/$(DEMO)/maps/*.txt); do \
	  ./build/apps/kiln-map/kiln-map build $$map examples/$(DEMO)/maps/out; done
	set -e; for f in $(wildcard examples/$(DEMO)/maps/*.manifest.json); do \
	  mkdir -p examples/$(DEMO)/streaming/and/terrains; \
	  ./build/apps/kiln-bundle/kiln-bundle build $$f \
	    examples/$(DEMO)/streaming/and/terrains/$$(basename $$f .manifest.json).kiln3d; done
	./build/apps/kiln-shell/kiln-shell run examples/$(DEMO) --frames 3

# The re-skinned sample: its Lua, configuration and content bundles are built, then disguised in
# place by kiln-bundle disguise as its scene's configuration says (random flat names, a header, the
# masked bytes); the run's record bundleInfos.txt goes to build/reskin-record, outside the
# package. Then it runs the sample as an iPhone edition.
reskin: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS) --target kiln-shell kiln-bundle
	rm -rf examples/reskin/streaming/and
	mkdir -p examples/reskin/streaming/and/lua examples/reskin/streaming/and/config
	./build/apps/kiln-bundle/kiln-bundle build examples/reskin/lua/lua.manifest.json \
	  examples/reskin/streaming/and/lua/lua.kiln3d
	./build/apps/kiln-bundle/kiln-bundle build examples/reskin/lua/config.manifest.json \
	  examples/reskin/streaming/and/config/config.kiln3d
	set -e; cd examples/reskin/bundles && for f in $$(find . -name '*.manifest.json' | sort); do \
	  out=../streaming/and/$${f%.manifest.json}.kiln3d; mkdir -p $$(dirname $$out); \
	  ../../../build/apps/kiln-bundle/kiln-bundle build $$f $$out; done
	./build/apps/kiln-bundle/kiln-bundle disguise examples/reskin/streaming/and \
	  --config examples/reskin/scenes/Reskin.json --record build/reskin-record
	./build/apps/kiln-shell/kiln-shell run examples/reskin --platform ios

# Regenerates docs/lua-api.md from the Lua registrations (commit it with the change).
lua-api: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS) --target kiln-luadoc
	./build/apps/kiln-luadoc/kiln-luadoc --write docs/lua-api.md

bench: deps
	$(CMAKE) -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKILN_BUILD_TESTS=ON -DKILN_BUILD_BENCH=ON
	$(CMAKE) --build build-bench -j $(JOBS)
	@set -e; for b in build-bench/bench/bench_*; do echo "== $$b"; $$b; done

# Optimised, so that the sanitizers also see what the optimiser makes of the code.
asan: deps
	$(CMAKE) -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKILN_SANITIZE=address,undefined
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp ctest --output-on-failure -j $(JOBS)

tsan: deps
	$(CMAKE) -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKILN_SANITIZE=thread
	$(CMAKE) --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

format:
	find src apps tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-bench build-asan build-tsan

# libFuzzer targets (fuzz/fuzz_*.cpp), built with clang and ASan+UBSan in build-fuzz, each run
# for FUZZ_SECONDS on its corpus (see fuzz/README.md).
.PHONY: fuzz fuzz-build
FUZZ_SECONDS ?= 60
fuzz-build: deps
	$(CMAKE) -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DKILN_SANITIZE=fuzzer-no-link,address,undefined -DKILN_WERROR=OFF \
	  -DKILN_BUILD_TESTS=OFF -DKILN_BUILD_FUZZ=ON
	$(CMAKE) --build build-fuzz -j $(JOBS)

fuzz: fuzz-build
	bash scripts/fuzz-run build-fuzz $(FUZZ_SECONDS)
