# Kiln Shell: the commands a developer and CI use.
JOBS  ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: all deps build test test-whole demo bench asan tsan format clean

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

# The sample's scripts go into its Lua bundle, where the shell's script loader reads them.
demo: build
	mkdir -p examples/hello/streaming/and/lua
	./build/apps/kiln-bundle/kiln-bundle build examples/hello/lua/lua.manifest.json \
	  examples/hello/streaming/and/lua/lua.kiln3d
	./build/apps/kiln-shell/kiln-shell run examples/hello --frames 3

bench: deps
	$(CMAKE) -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKILN_BUILD_TESTS=ON -DKILN_BUILD_BENCH=ON
	$(CMAKE) --build build-bench -j $(JOBS)
	@set -e; for b in build-bench/bench/bench_*; do echo "== $$b"; $$b; done

# Optimised, so that the sanitizers also see what the optimiser makes of the code.
asan: deps
	$(CMAKE) -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKILN_SANITIZE=address,undefined
	$(CMAKE) --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

tsan: deps
	$(CMAKE) -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKILN_SANITIZE=thread
	$(CMAKE) --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

format:
	find src apps tests bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	rm -rf build build-bench build-asan build-tsan
