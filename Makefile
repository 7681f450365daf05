# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README, and a few for developers.
#   make demo   run the monitor on the simulated line
#   make test   install what is missing, build, run every test (also
#               under the sanitizers, with the fuzz corpora replayed)
#   make package  the Debian package (build/rufwacht_*.deb)
BUILD ?= build
ASAN  ?= build-asan
JOBS  ?= $(shell nproc)
FUZZ_SECONDS ?= 60

.PHONY: all deps build asan test demo fuzz bench clean package

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

asan: deps
	@cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
	    -DRUFWACHT_SANITIZE=ON -DRUFWACHT_FUZZ=ON -DRUFWACHT_BENCH=OFF >/dev/null
	cmake --build $(ASAN) -j $(JOBS)

# A build in which no test ran is a failure, not a pass.
CTEST = ctest --output-on-failure --no-tests=error -j $(JOBS)

# Both builds' tests run, so one report shows every failure; then the
# status says whether any failed.
test: build asan
	@status=0; \
	$(CTEST) --test-dir $(BUILD) || status=1; \
	$(CTEST) --test-dir $(ASAN) || status=1; \
	exit $$status

package: build
	cd $(BUILD) && cpack

demo: build
	@scripts/demo $(BUILD)/bin

fuzz: asan
	@scripts/fuzz $(ASAN) $(FUZZ_SECONDS)

bench: build
	@scripts/bench $(BUILD)/bin

clean:
	rm -rf $(BUILD) $(ASAN)
