# The two commands of the README: `make test` and `make play`.
# Everything a fresh machine needs is installed by scripts/setup first.

JOBS ?= $(shell nproc)

# Configuring, building and the suite's run are told in one line each (scripts/step), their
# whole output kept in build/logs/; a step that fails shows why and where that log is.
# VERBOSE=1 shows every step's whole output as it comes instead.
STEP := ./scripts/step

.PHONY: test play bench setup clean reliability soak fuzz fuzz-short web web-play

setup:
	@./scripts/setup

# The desktop's suite, then the browser's (scripts/web-test: skipped, with the reason, on a
# machine that cannot fetch the web tools).
test: setup
	@$(STEP) --log dev-configure configure cmake --preset dev
	@$(STEP) --log dev-build build cmake --build --preset dev -j $(JOBS)
	@$(STEP) --log dev-test test ctest --preset dev -j $(JOBS)
	@JOBS=$(JOBS) ./scripts/web-test

# The game's own lines (and the demo's, where no display opens) come straight to the terminal.
play: setup
	@$(STEP) --log release-configure configure cmake --preset release
	@$(STEP) --log release-build build cmake --build --preset release -j $(JOBS) --target boothill
	@./build/release/bin/boothill

bench: setup
	@$(STEP) --log release-configure configure cmake --preset release
	@$(STEP) --log release-build build cmake --build --preset release -j $(JOBS)
	@for b in build/release/bin/bench_*; do "$$b"; done

# The fuzz targets of fuzz/, built with clang, ASan and UBSan (the fuzz preset), each run for
# FUZZ_SECONDS on a working copy of its seeds in build/fuzz/corpus/<target>, which keeps what it
# learns from one run to the next. A crash, a leak, a hang or a broken promise fails the run;
# the input that did it is left as build/fuzz/<target>-crash-... (or -leak-, -timeout-), and the
# whole output in build/fuzz/<target>.log.
FUZZ_SECONDS ?= 60
FUZZERS := fuzz_script fuzz_options fuzz_store
# fuzz_store writes a save file each run and SQLite syncs it: on tmpfs that costs nothing.
FUZZ_TMPDIR ?= $(if $(wildcard /dev/shm),/dev/shm,/tmp)
# Room for the store's own save file (three pages of 4 KiB) and a little more.
FUZZ_MAX_LEN ?= 16384

fuzz:
	@./scripts/setup fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@for f in $(FUZZERS); do \
	  mkdir -p build/fuzz/corpus/$$f && cp fuzz/corpus/$$f/* build/fuzz/corpus/$$f/ || exit 1; \
	done
	@build/fuzz/bin/fuzz_store_seed build/fuzz/corpus/fuzz_store/save_file
	@failed=; for f in $(FUZZERS); do \
	  echo "fuzz: $$f for $(FUZZ_SECONDS) s"; \
	  if TMPDIR=$(FUZZ_TMPDIR) ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer \
	     build/fuzz/bin/$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	       -max_len=$(FUZZ_MAX_LEN) -dict=fuzz/$$f.dict -artifact_prefix=build/fuzz/$$f- \
	       build/fuzz/corpus/$$f \
	       >build/fuzz/$$f.log 2>&1; then \
	    grep -E '^(Done|stat::(average_exec_per_sec|new_units_added))' build/fuzz/$$f.log; \
	  else \
	    grep -E -m1 -A16 'broken promise|ERROR: |runtime error' build/fuzz/$$f.log; \
	    grep -E 'Test unit written' build/fuzz/$$f.log; failed="$$failed $$f"; \
	  fi; \
	done; \
	if [ -n "$$failed" ]; then echo "fuzz: failed:$$failed (inputs in build/fuzz/)"; exit 1; fi

# The reliability suite's quick pass.
fuzz-short:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10

# The long runs of the reliability suite: many kills and a long monkey, run by ctest JOBS at a
# time as `make test` runs the suite, then a short fuzz of each target.
reliability: setup
	@$(STEP) --log dev-configure configure cmake --preset dev
	@$(STEP) --log dev-build build cmake --build --preset dev -j $(JOBS)
	@BOOTHILL_KILLS=200 BOOTHILL_MONKEY_ACTIONS=100000 \
	  ctest --preset dev -j $(JOBS) -R '(KillTest|MonkeyTest)\.'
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

# The browser's build in build/web/ (scripts/web-build), and a local server for it.
web:
	@JOBS=$(JOBS) ./scripts/web-build

web-play: web
	@node scripts/web-play.mjs build/web

clean:
	rm -rf build
