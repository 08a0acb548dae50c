# make test   installs what is missing, builds, runs every test
# make demo   installs what is missing, builds, runs ocifmap on the examples
# make deps   installs the packages the build needs, configures, and fetches the published models
#             (scripts/fetch-models.sh) when no directory holds them
# make bench  builds in Release and runs the benchmarks
# make bench-e2e  builds in Release and runs ocifmap end to end beside yanglint and a Python peer
# make fuzz   builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 600)
# make fuzz-coverage  the fuzz targets' coverage of the library (scripts/fuzz-coverage.sh, fuzz/README.md)
# make tsan   requests side by side under ThreadSanitizer (clang, build-tsan/, scripts/tsan.sh)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SYSDB_STAND_IN = $(abspath $(BUILD))/stand-in/libsysdb.so
# Where the published models are (the lookup ocifmap and the tests use).
MODELS = $(BUILD)/ocifmap/ocifmap-models

.PHONY: all packages deps configure build test demo bench bench-release bench-e2e fuzz fuzz-coverage asan tsan clean

all: build

packages:
	@./scripts/install-deps.sh

configure: packages
	cmake -S . -B $(BUILD) -G Ninja -DOCIFMGR_SYSDB_LIB=$(SYSDB_STAND_IN) $(CMAKE_FLAGS)

# The lookup is built first (it needs nothing else); a failed build is run
# again to show why.  Without the ocifmap command there is nothing to look for.
deps: configure
	@[ ! -d $(BUILD)/ocifmap ] || { \
	  { cmake --build $(BUILD) --target ocifmap-models >/dev/null || cmake --build $(BUILD) --target ocifmap-models; } && \
	  { $(MODELS) >/dev/null 2>&1 || ./scripts/fetch-models.sh $(BUILD); }; }

build: deps
	cmake --build $(BUILD) -j $(JOBS)

# Without the published models the tests that need them skip: how many and
# why is said once, at the end (counted in CTest's JUnit report).
test: build
	@rc=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --output-junit $(abspath $(BUILD))/ctest.xml || rc=$$?; \
	 if [ -x $(MODELS) ] && ! why=$$($(MODELS) 2>&1 >/dev/null); then \
	   n=$$(awk '/<testcase /{s=/status="notrun"/} /published models not found/{if(s)n++;s=0} END{print n+0}' \
	        $(BUILD)/ctest.xml); \
	   echo "$$n tests that need the published models skipped: $$why"; fi; \
	 exit $$rc

demo: build
	./scripts/demo.sh $(BUILD)

bench-release: packages
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOCIFMGR_TESTS=OFF \
	      -DOCIFMGR_SYSDB_LIB=$(abspath build-release)/stand-in/libsysdb.so
	cmake --build build-release -j $(JOBS)

bench: bench-release
	./scripts/bench.sh build-release

# The peers (yanglint, a Python 3) come with scripts/install-deps.sh --bench; the
# published models with make deps.
bench-e2e: bench-release
	@./scripts/install-deps.sh --bench
	@build-release/ocifmap/ocifmap-models >/dev/null 2>&1 || ./scripts/fetch-models.sh build-release
	./scripts/bench-e2e.sh build-release

fuzz: packages
	./fuzz/run.sh

fuzz-coverage: packages
	JOBS=$(JOBS) ./scripts/fuzz-coverage.sh

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DOCIFMGR_SANITIZE=ON -DOCIFMGR_BENCH=OFF"

tsan: packages
	JOBS=$(JOBS) ./scripts/tsan.sh build-tsan

clean:
	rm -rf build build-asan build-release build-fuzz build-cov build-tsan
