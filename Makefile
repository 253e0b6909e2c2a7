# The two commands of the README: `make test` and `make play`.
# Everything a fresh machine needs is installed by scripts/setup first.

JOBS ?= $(shell nproc)

.PHONY: test play bench setup clean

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

clean:
	rm -rf build
