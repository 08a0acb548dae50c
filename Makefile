# make test   installs what is missing, builds, runs every test
# make demo   installs what is missing, builds, runs ocifmap on the examples
# make bench  builds in Release and runs the benchmarks
# make fuzz   builds the fuzz targets with clang and runs each for FUZZ_SECONDS (default 600)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SYSDB_STAND_IN = $(abspath $(BUILD))/stand-in/libsysdb.so

.PHONY: all deps configure build test demo bench fuzz asan clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DOCIFMGR_SYSDB_LIB=$(SYSDB_STAND_IN) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	./scripts/demo.sh $(BUILD)

bench: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOCIFMGR_TESTS=OFF \
	      -DOCIFMGR_SYSDB_LIB=$(abspath build-release)/stand-in/libsysdb.so
	cmake --build build-release -j $(JOBS)
	./scripts/bench.sh build-release

fuzz: deps
	./fuzz/run.sh

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DOCIFMGR_SANITIZE=ON -DOCIFMGR_BENCH=OFF"

clean:
	rm -rf build build-asan build-release build-fuzz
