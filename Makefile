# make        builds what installs: build/tolvek, build/tolvek-console, the man pages,
#             build/dos/TOLVEK.COM
# make demo   builds and starts a local session from examples/ in this terminal
# make dos    builds build/dos/TOLVEK.COM, the gate for MS-DOS on a 386 or later
# make check  builds and runs every test
# make bench  builds and runs the benchmarks
# make package builds the Debian package in $(BUILD)
# make fuzz   builds the fuzz targets with clang in $(FUZZ_BUILD) and runs each $(FUZZ_SECONDS) s
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure demo dos check bench package clean fuzz

all: configure
	cmake --build $(BUILD) --target tolvek tolvek-console man-pages dos -j $(JOBS)

deps:
	@sh scripts/install-deps.sh

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

dos: configure
	cmake --build $(BUILD) --target dos

demo: all
	sh examples/demo.sh $(BUILD)/tolvek

# The benchmark programs are built too (not run), so that they keep building.
check: configure
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: configure
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	sh bench/run.sh $(BUILD)

package: all
	cd $(BUILD) && cpack -G DEB

fuzz: deps
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTOLVEK_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
