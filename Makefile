# make run: build and start the game.  make test: build with AddressSanitizer and UBSan and run every test.
# make soak: the sanitizer build under the monkey for hundreds of seeds, then every fuzzer for minutes.
JOBS ?= $(shell nproc)
RELEASE := build/release
TESTING := build/asan
BENCH := build/bench
FUZZ := build/fuzz
FUZZ_SECONDS ?= 15
SOAK_SEEDS ?= 200
SOAK_STEPS ?= 100
SOAK_FUZZ_SECONDS ?= 180
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
# The leak check's walk of a thread's dynamic TLS can meet a stale entry at exit and crash,
# depending only on the memory layout (the length of a path is enough to change it), failing a
# run that passed; the check does without that walk.
export ASAN_OPTIONS := intercept_tls_get_addr=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1

.PHONY: run test soak bench fuzz deps build clean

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
	$(MAKE) --no-print-directory fuzz

soak: deps
	cmake -S . -B $(TESTING) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON
	cmake --build $(TESTING) -j$(JOBS) --target quorvane
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_FUZZ=ON
	cmake --build $(FUZZ) -j$(JOBS)
	tools/soak.sh $(TESTING)/quorvane $(FUZZ) $(SOAK_SEEDS) $(SOAK_STEPS) $(SOAK_FUZZ_SECONDS) $(JOBS)

# Every file reader under libFuzzer for a short while.
fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_FUZZ=ON
	cmake --build $(FUZZ) -j$(JOBS)
	@mkdir -p $(FUZZ)/logs
	@for target in $(FUZZ)/fuzz_*; do \
	  [ -f "$$target" ] && [ -x "$$target" ] || continue; \
	  name=$$(basename $$target); echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) > $(FUZZ)/logs/$$name.log 2>&1 || { cat $(FUZZ)/logs/$$name.log; exit 1; }; \
	  tail -n 1 $(FUZZ)/logs/$$name.log; \
	done

bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON
	cmake --build $(BENCH) -j$(JOBS) --target quorvane_bench
	SDL_VIDEODRIVER=offscreen $(BENCH)/quorvane_bench

clean:
	rm -rf build
