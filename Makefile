# Two commands on a fresh machine: `make test` (and, with the listings, `make demo`).
SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
VENV := .venv
PY := $(VENV)/bin/python
JOBS ?= $(shell nproc)
UNIT_BUILD := build/unit
ASAN_BUILD := build/asan
FUZZ_BUILD := build/fuzz
BENCH_BUILD := build/bench

.PHONY: deps build layers unit e2e test demo asan fuzz bench clean

deps:
	@scripts/install-deps

build: deps
	@$(PY) -m pip install -q --disable-pip-version-check --no-build-isolation . 

$(UNIT_BUILD)/build.ninja:
	cmake -S . -B $(UNIT_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_BUILD_TESTS=ON >/dev/null

unit: deps $(UNIT_BUILD)/build.ninja
	cmake --build $(UNIT_BUILD) -j $(JOBS)
	@ctest --test-dir $(UNIT_BUILD) -j $(JOBS) --output-on-failure --timeout 120 > $(UNIT_BUILD)/ctest.log 2>&1 \
	  || { grep -v ' Passed ' $(UNIT_BUILD)/ctest.log; exit 1; }
	@tail -n 3 $(UNIT_BUILD)/ctest.log

e2e: build
	$(PY) -m pytest -q tests/e2e

# Each source folder includes only the folders below it.
layers:
	@scripts/check-layers

test: layers build unit e2e

demo: build
	@scripts/demo

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) -j $(JOBS) --output-on-failure --timeout 300 > $(ASAN_BUILD)/ctest.log 2>&1 \
	  || { grep -v ' Passed ' $(ASAN_BUILD)/ctest.log; exit 1; }
	@tail -n 3 $(ASAN_BUILD)/ctest.log

fuzz: deps
	CXX=clang++-19 cmake -S . -B $(FUZZ_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_BUILD_TESTS=OFF -DQCLI_BUILD_FUZZERS=ON -DQCLI_SANITIZE=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/tests/fuzz/*_fuzz; do [ -x "$$f" ] || continue; \
	  corpus=$(FUZZ_BUILD)/corpus-$$(basename $$f); mkdir -p $$corpus; echo "fuzz: $$(basename $$f)"; \
	  "$$f" -max_total_time=$${FUZZ_SECONDS:-30} $$corpus > $$corpus.log 2>&1 || { tail -n 40 $$corpus.log; exit 1; }; \
	  tail -n 1 $$corpus.log; done

bench: build
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_BUILD_TESTS=OFF -DQCLI_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(PY) bench/run.py

clean:
	rm -rf build
