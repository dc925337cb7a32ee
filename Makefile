# Two commands on a fresh machine: `make test`, and `make demo` to see every read-only command run.
SHELL := /bin/bash
.SHELLFLAGS := -eo pipefail -c
VENV := .venv
PY := $(VENV)/bin/python
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
# Two trees serve every target but the benchmarks. build/wheel is scikit-build's: pip builds the
# module there together with the unit tests, which run from the same tree. build/sanitize is clang's
# with ASan and UBSan: the unit tests run there under the sanitizers and the fuzzers are built there,
# on the same instrumented libraries. Debug for the assertions, at -O1 so that fuzzing stays quick.
WHEEL_BUILD := build/wheel
SANITIZE_BUILD := build/sanitize
BENCH_BUILD := build/bench
# The POSIX counterparts of the Linux-only calls (the path macOS takes), built on Linux with the
# wheel's compiler (scikit-build takes the interpreter's CXX) and flags, so that ccache serves every
# file the two trees share.
PORTABLE_BUILD := build/portable
FUZZ_SEEDS := tests/fuzz/corpus
# CI builds with warnings as errors; a local build only shows them.
WERROR ?= $(if $(CI),ON,OFF)

.PHONY: deps build-notice build layers format format-check unit e2e test portable-test demo serve sanitize-tree \
	asan fuzz bench clean

# The unit tests of the tree $(1), each with $(2) seconds at most: the failures with their output
# and the summary, else the summary alone. The whole log stays in $(1)/ctest.log.
define run_ctest
	@ctest --test-dir $(1) -j $(JOBS) --output-on-failure --timeout $(2) > $(1)/ctest.log 2>&1 \
	  || { scripts/ctest-failures $(1)/ctest.log; exit 1; }
	@sed -n '/tests passed/,$$p' $(1)/ctest.log
endef

deps:
	@scripts/install-deps

# Said before anything else is done on a fresh tree, for the first build is long.
build-notice:
	@[ -d $(WHEEL_BUILD) ] || echo "make: the first build compiles about 250 files and takes some minutes"

# pip shows only ninja's "[N/M]" compile and link lines, so that a long build shows how far it is;
# when it fails, the rest of its output follows.
build: build-notice deps
	@mkdir -p build
	@CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) $(PY) -m pip install -v --disable-pip-version-check \
	  --no-build-isolation -C build-dir=$(WHEEL_BUILD) -C cmake.define.QCLI_BUILD_TESTS=ON \
	  -C cmake.define.QCLI_WERROR=$(WERROR) . 2>&1 | tee build/pip.log \
	  | sed -nu 's/^ *\(\[[0-9]*\/[0-9]*\] \(Building\|Linking\)\)/\1/p' \
	  || { grep -v -e '^ *\[[0-9]*/[0-9]*\] ' -e '^WARNING: Location' build/pip.log | tail -n 60; exit 1; }

unit: build
	$(call run_ctest,$(WHEEL_BUILD),120)

e2e: build
	$(PY) -m pytest -q tests/e2e

# Each source folder includes only the folders below it.
layers:
	@scripts/check-layers

# The C++ sources as the repo's .clang-format lays them out, with the clang-format install-deps
# installs (Debian's; another major version may lay out a few lines differently).
CXX_SOURCES = find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0
format-check: deps
	@$(CXX_SOURCES) | xargs -0 clang-format --dry-run --Werror

format: deps
	@$(CXX_SOURCES) | xargs -0 clang-format -i

test: layers format-check build unit e2e

# The unit and end-to-end tests on the POSIX path. The module and its command library are installed
# afresh into a `corva` folder of the tree, put first on the path of the end-to-end tests (checked, so
# that a silent fallback to the installed module cannot pass for a portable run).
portable-test: deps layers
	@CXX=$$($(PY) -c 'import sysconfig; print(sysconfig.get_config_var("CXX"))') \
	  cmake -S . -B $(PORTABLE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQCLI_PORTABLE=ON \
	  -DQCLI_BUILD_TESTS=ON -DQCLI_WERROR=$(WERROR) -DPython_EXECUTABLE=$(abspath $(PY)) >/dev/null
	cmake --build $(PORTABLE_BUILD) -j $(JOBS)
	@rm -rf $(PORTABLE_BUILD)/python
	@cmake --install $(PORTABLE_BUILD) --component python_module --prefix $(PORTABLE_BUILD)/python >/dev/null
	$(call run_ctest,$(PORTABLE_BUILD),120)
	@PYTHONPATH=$(abspath $(PORTABLE_BUILD))/python $(PY) -c 'import sys; from corva import _qcli; \
	  sys.exit(0 if _qcli.__file__.startswith("$(abspath $(PORTABLE_BUILD))/") else f"not the portable module: {_qcli.__file__}")'
	PYTHONPATH=$(abspath $(PORTABLE_BUILD))/python $(PY) -m pytest -q tests/e2e

demo: build
	@scripts/demo

# The demo's fake service with its sample data, left running for commands tried by hand.
# A bid placed there starts (allocated, its instances running) BID_START_SECONDS after it is placed.
PORT ?= 8480
BID_START_SECONDS ?= 5
serve: build
	@PORT=$(PORT) BID_START_SECONDS=$(BID_START_SECONDS) scripts/serve

sanitize-tree: deps
	CXX=clang++-19 cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_BUILD_TESTS=ON \
	  -DQCLI_BUILD_FUZZERS=ON -DQCLI_SANITIZE=ON -DQCLI_WERROR=$(WERROR) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

asan: export ASAN_OPTIONS = detect_leaks=1
asan: export UBSAN_OPTIONS = print_stacktrace=1
asan: sanitize-tree
	$(call run_ctest,$(SANITIZE_BUILD),300)

# Each fuzzer reads the seeds kept in the repository and writes what it finds to a scratch corpus
# of the tree (the first directory named), which later runs start from.
fuzz: sanitize-tree
	@for f in $(SANITIZE_BUILD)/tests/fuzz/*_fuzz; do [ -x "$$f" ] || continue; name=$$(basename $$f); \
	  corpus=$(SANITIZE_BUILD)/fuzz-corpus/$$name; mkdir -p $$corpus; echo "fuzz: $$name"; \
	  seeds=$(FUZZ_SEEDS)/$$name; [ -d $$seeds ] || seeds=; \
	  "$$f" -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$$corpus.crash- $$corpus $$seeds \
	    > $$corpus.log 2>&1 || { tail -n 40 $$corpus.log; exit 1; }; \
	  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)' $$corpus.log | sed 's/^/  /'; done

bench: build
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DQCLI_BUILD_MODULE=OFF -DQCLI_BUILD_TESTS=OFF -DQCLI_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(PY) bench/run.py

clean:
	rm -rf build
