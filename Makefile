# make run: build and start the game.  make test: build with AddressSanitizer and UBSan and run every test.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTING := build/asan
BENCH := build/bench
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1

.PHONY: run test bench deps build clean

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF
	cmake --build $(RELEASE) -j$(JOBS) --target quorvane

run: build
	$(RELEASE)/quorvane

test: deps
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON
	cmake --build $(TESTING) -j$(JOBS)
	cd $(TESTING) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j$(JOBS) --timeout 600

bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target quorvane_bench
	SDL_VIDEODRIVER=offscreen $(BENCH)/quorvane_bench

clean:
	rm -rf build
