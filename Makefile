# The two commands of the README: `make test` and `make play`.
# Everything a fresh machine needs is installed by scripts/setup first.

JOBS ?= $(shell nproc)

.PHONY: test play bench setup clean reliability soak

setup:
	@./scripts/setup

test: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@ctest --preset dev -j $(JOBS)

play: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target boothill
	@./build/release/bin/boothill

bench: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@for b in build/release/bin/bench_*; do "$$b"; done

# The long runs of the reliability suite: many kills, a long monkey, a short fuzz of each target.
reliability: setup
	@cmake --preset dev >/dev/null
	@cmake --build --preset dev -j $(JOBS)
	@BOOTHILL_KILLS=200 ./build/dev/bin/e2e_tests --gtest_filter='KillTest.*'
	@BOOTHILL_MONKEY_ACTIONS=100000 ./build/dev/bin/app_tests --gtest_filter='MonkeyTest.*'
	@$(MAKE) --no-print-directory fuzz-short

# Eight hours of game time on one world, in the release build and in the sanitizer build (with
# a small quarantine, so freed memory does not look like growth; leaks are reported at the end).
soak: setup
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target boothill-soak
	@./build/release/bin/boothill-soak --hours 8
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target boothill-soak
	@ASAN_OPTIONS=quarantine_size_mb=1:thread_local_quarantine_size_kb=64:detect_leaks=1 \
		./build/asan/bin/boothill-soak --hours 8

clean:
	rm -rf build
