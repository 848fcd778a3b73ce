# make        builds what installs: build/tolvek, build/tolvek-console, the man pages,
#             build/dos/TOLVEK.COM, and build/win64/TOLVEK.EXE when mingw-w64 is there
# make demo   builds and starts a local session from examples/ in this terminal
# make dos    builds build/dos/TOLVEK.COM, the gate for MS-DOS on a 386 or later
# make windows builds TOLVEK.EXE for 64-bit and 32-bit Windows with mingw-w64 in
#             build-win64/ and build-win32/, and the zip a Windows sysop installs from
#             (build-win64/tolvek-windows-VERSION.zip)
# make check  builds and runs every test (a passing test prints nothing); with
#             TOLVEK_BBS_SOURCES=DIR (BBS source snapshots) the real-BBS suite too
#             (tests/real_bbs: each BBS is built once into ~/.cache/tolvek/real-bbs)
# make bench  builds and runs the benchmarks
# make package builds the Debian package in $(BUILD)
# make fuzz   builds the fuzz targets with clang in $(FUZZ_BUILD) and runs each $(FUZZ_SECONDS) s
# make fuzz-long runs each fuzz target $(FUZZ_MINUTES) min, $(FUZZ_PARALLEL) processes at a time;
#             the grown corpora and the minimized findings stay in $(FUZZ_BUILD)/fuzz-long/
# make fuzz-merge merges what the grown corpora add to coverage back into fuzz/corpus/
# make screenshots renders the demo's screens into doc/screenshots/ (the README shows them)
# make format reformats the C++ sources in place with clang-format (.clang-format); make check
#             fails on a file that differs (the FormatCheck test)
# Each first installs what it needs and is missing (scripts/install-deps.sh GROUP).
# CMAKE_FLAGS are given to CMake when it configures (CI: -DTOLVEK_WERROR=ON).
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_MINUTES ?= 10
FUZZ_PARALLEL ?= 4
CMAKE_FLAGS ?=
WIN64_BUILD ?= build-win64
WIN32_BUILD ?= build-win32

.PHONY: all deps configure tests-configured demo dos check bench package clean fuzz screenshots \
  format fuzz-build fuzz-long fuzz-merge windows

all: configure
	cmake --build $(BUILD) --target tolvek tolvek-console man-pages dos win64 -j $(JOBS)

deps:
	@sh scripts/install-deps.sh build

configure: deps
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

# Configured again, so that a build directory made before GoogleTest was installed gets its
# tests.
tests-configured:
	@sh scripts/install-deps.sh check bbs
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

dos: configure
	cmake --build $(BUILD) --target dos

# Each architecture is a build directory of its own, configured with its toolchain file.
windows:
	@sh scripts/install-deps.sh windows
	@test -f $(WIN64_BUILD)/build.ninja || cmake -S . -B $(WIN64_BUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake $(CMAKE_FLAGS)
	@test -f $(WIN32_BUILD)/build.ninja || cmake -S . -B $(WIN32_BUILD) -G Ninja \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake $(CMAKE_FLAGS)
	cmake --build $(WIN64_BUILD) -j $(JOBS)
	cmake --build $(WIN32_BUILD) -j $(JOBS)
	sh scripts/windows-zip.sh $(WIN64_BUILD) $(WIN32_BUILD)

demo: all
	sh examples/demo.sh $(BUILD)/tolvek

# The benchmark programs are built too (not run), so that they keep building.
check: tests-configured
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	sh scripts/run-tests.sh --groups=check,bbs $(BUILD) -j $(JOBS)

bench: tests-configured
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	sh bench/run.sh $(BUILD)

package: all
	cd $(BUILD) && cpack -G DEB

fuzz-build:
	@sh scripts/install-deps.sh check fuzz
	@test -f $(FUZZ_BUILD)/build.ninja || CC=clang CXX=clang++ \
	  cmake -S . -B $(FUZZ_BUILD) -G Ninja -DTOLVEK_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)

fuzz: fuzz-build
	sh fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-long: fuzz-build
	sh fuzz/run-long.sh $(FUZZ_BUILD) $(FUZZ_MINUTES) $(FUZZ_PARALLEL)

fuzz-merge:
	sh fuzz/run-long.sh --merge $(FUZZ_BUILD)

screenshots: all
	@sh scripts/install-deps.sh screenshots
	sh scripts/screenshots.sh $(BUILD)/tolvek doc/screenshots

format:
	@sh scripts/install-deps.sh format
	sh scripts/check-format.sh --fix

clean:
	rm -rf $(BUILD)
