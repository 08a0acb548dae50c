# make demo   installs what is missing, builds the library, the stand-in and ocifmap, runs ocifmap on the examples
# make test   installs what is missing, builds everything the tests need, runs every test
# make install PREFIX=P [DESTDIR=D]   builds what make demo builds and installs it below P (below D/P:
#             a staging directory), GNUInstallDirs' directories (cmake/Install.cmake)
# make install-check      builds the install twice in a temporary directory of its own, installs and checks it
#             with the build trees removed, and with three consumers (scripts/check-install.sh)
# make deps   installs the packages the tests need, configures, and fetches the published models
#             (scripts/fetch-models.sh) when no directory holds them
# make bench  builds in Release and runs the benchmarks
# make bench-e2e  builds in Release and runs ocifmap end to end beside yanglint and a Python peer
# make fuzz   builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 600)
# make fuzz-coverage  the fuzz targets' coverage of the library (scripts/fuzz-coverage.sh, fuzz/README.md)
# make tsan   requests side by side under ThreadSanitizer (clang, build-tsan/, scripts/tsan.sh)
# make tidy   clang-tidy (.clang-tidy) over the sources of TIDY_DIRS; fails on any finding (scripts/tidy.sh)
# make format clang-format (.clang-format) over the sources of TIDY_DIRS: rewrites them in place, checks nothing
# Every target first installs the Debian packages its job needs (setup.sh).
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=
# The project's own builds fail on a warning; a plain cmake configure does not.
WERROR = -DOCIFMGR_WERROR=ON
# Where the published models are (the lookup ocifmap and the tests use).
MODELS = $(BUILD)/ocifmap/ocifmap-models
# The Release build of make bench and make bench-e2e.
BENCH_BUILD = build-release
SETUP = sh ./setup.sh
# What make demo and make install build: the library, the stand-in and ocifmap.
DEMO_TARGETS = ocifmgr ocifmap ocifmap-models
# A build directory that make demo configures first holds no tests; make test
# turns them on (and leaves the benchmarks to make bench).
DEMO_SETTINGS = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=OFF)
TEST_SETTINGS = -DOCIFMGR_TESTS=ON -DOCIFMGR_BENCH=OFF
# The folders make tidy and make format read, with their subfolders (a folder named with
# --skip=DIR in TIDY_SKIP is left out): one more folder is one more word here.
TIDY_DIRS = src tools host ocifmap
TIDY_SKIP =

.PHONY: all packages configure deps build test demo install install-check bench bench-release bench-e2e \
        fuzz fuzz-coverage asan tsan tidy format clean

all: build

# $(call configure,JOB,SETTINGS): the packages of JOB, then BUILD configured with SETTINGS.
define configure
	@$(SETUP) $(1)
	cmake -S . -B $(BUILD) -G Ninja $(WERROR) $(2) $(CMAKE_FLAGS)
endef

# The published models, fetched when no place holds them.  The lookup is
# built first (it needs nothing else); a failed build is run again to show
# why.  Without the ocifmap command there is nothing to look for.  A fetch
# that nothing answered (no network: its status 3, said in one line) lets
# make go on without the models; any other failure of it stops make (an
# HTTP error, a local source not there).
define models
	@[ ! -d $(BUILD)/ocifmap ] || { \
	  { cmake --build $(BUILD) --target ocifmap-models >/dev/null || cmake --build $(BUILD) --target ocifmap-models; } && \
	  { $(MODELS) >/dev/null 2>&1 || ./scripts/fetch-models.sh $(BUILD) || [ $$? -eq 3 ]; }; }
endef

packages:
	@$(SETUP) test

configure:
	$(call configure,test,$(TEST_SETTINGS))

deps: configure
	$(models)

build: deps
	cmake --build $(BUILD) -j $(JOBS)

# Without the published models the tests that need them skip: how many and
# why is said once, at the end (scripts/test-summary.sh).  The tests run with
# TMPDIR an empty directory below the build directory, and fail when they
# leave anything there (scripts/ctest-clean-tmp.sh), each within the time
# bound it carries in CTest (tests/timeouts.txt: 600 s where it takes long,
# else 120 s), as a plain ctest runs it.
test: build
	@rc=0; ./scripts/ctest-clean-tmp.sh $(BUILD) --output-on-failure -j $(JOBS) --output-junit $(abspath $(BUILD))/ctest.xml || rc=$$?; \
	 ./scripts/test-summary.sh $(BUILD); exit $$rc

demo:
	$(call configure,demo,$(DEMO_SETTINGS))
	$(models)
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	./scripts/demo.sh $(BUILD)

# Configured with the prefix, so that GNUInstallDirs gives it its directories (PREFIX=/usr: lib/x86_64-linux-gnu).
install:
	$(call configure,demo,$(DEMO_SETTINGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX))
	cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix $(PREFIX)

install-check:
	@$(SETUP) install-check
	JOBS=$(JOBS) ./scripts/check-install.sh

bench-release:
	@$(SETUP) bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja $(WERROR) -DCMAKE_BUILD_TYPE=Release -DOCIFMGR_TESTS=OFF -DOCIFMGR_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench: bench-release
	./scripts/bench.sh $(BENCH_BUILD)

# The peers (yanglint, a Python 3) come with setup.sh bench-e2e; the
# published models with make deps, or fetched here: the benchmark needs
# them, so that a fetch that downloads nothing (status 3) stops make too.
bench-e2e: bench-release
	@$(SETUP) bench-e2e
	@$(BENCH_BUILD)/ocifmap/ocifmap-models >/dev/null 2>&1 || ./scripts/fetch-models.sh $(BENCH_BUILD)
	./scripts/bench-e2e.sh $(BENCH_BUILD)

fuzz:
	@$(SETUP) fuzz
	./fuzz/run.sh

fuzz-coverage:
	@$(SETUP) fuzz-coverage
	JOBS=$(JOBS) ./scripts/fuzz-coverage.sh

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DOCIFMGR_SANITIZE=ON -DOCIFMGR_BENCH=OFF"

tsan:
	@$(SETUP) tsan
	JOBS=$(JOBS) ./scripts/tsan.sh build-tsan

# clang-tidy reads the build's compile commands and the generated headers the sources include.
tidy:
	$(call configure,tidy,$(DEMO_SETTINGS))
	cmake --build $(BUILD) -j $(JOBS) --target ocifmgr_generate
	JOBS=$(JOBS) ./scripts/tidy.sh $(BUILD) $(TIDY_DIRS) $(addprefix --skip=,$(TIDY_SKIP))

format:
	@$(SETUP) format
	./scripts/tidy.sh --format $(TIDY_DIRS) $(addprefix --skip=,$(TIDY_SKIP))

clean:
	rm -rf build build-asan build-release build-fuzz build-cov build-tsan
