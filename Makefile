# Kiln Shell: the commands a developer and CI use.
JOBS  ?= $(shell nproc)
CMAKE ?= cmake

.PHONY: all deps build test demo bench asan tsan format clean

all: build

deps:
	bash scripts/install-deps

build/build.ninja: CMakeLists.txt | deps
	$(CMAKE) -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug

build: deps build/build.ninja
	$(CMAKE) --build build -j $(JOBS)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

# The sample's scripts go into its Lua bundle, where the shell's script loader reads them; its
# map's terrain, area and obstacle files are written by kiln-map and go into terrain bundles.
demo: build
	mkdir -p examples/hello/streaming/and/lua
	./build/apps/kiln-bundle/kiln-bundle build examples/hello/lua/lua.manifest.json \
	  examples/hello/streaming/and/lua/lua.kiln3d
	./build/apps/kiln-map/kiln-map build examples/hello/maps/m1001.txt examples/hello/maps/out
	mkdir -p examples/hello/streaming/and/terrains
	for f in m1001 m1001_areaid m1001_obstacle; do \
	  ./build/apps/kiln-bundle/kiln-bundle build examples/hello/maps/$$f.manifest.json \
	    examples/hello/streaming/and/terrains/$$f.kiln3d || exit 1; done
	./build/apps/kiln-shell/kiln-shell run examples/hello --frames 3

bench: deps
	$(CMAKE) -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKILN_BUILD_TESTS=ON -DKILN_BUILD_BENCH=ON
	$(CMAKE) --build build-bench -j $(JOBS)
	@set -e; for b in build-bench/bench/bench_*; do echo "== $$b"; $$b; done

asan: deps
	$(CMAKE) -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKILN_SANITIZE=address,undefined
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
