# make run: set up, build and start Velmora. make test: set up, build and run every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# WERROR=ON makes every compiler warning an error (.ci/run sets it).
WERROR ?= OFF
# The marketplace edition to build: amazon (the default), taobao, paipai, alibaba or jd.
EDITION ?= amazon
# UNITY=OFF compiles every unit alone instead of in batches per folder (README, "Building").
UNITY ?= ON

.PHONY: all setup configure build run start test bench clean grid-walks

all: build

setup:
	bash scripts/install-deps

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_WERROR=$(WERROR) -DVELMORA_EDITION=$(EDITION) \
	  -DVELMORA_UNITY=$(UNITY)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The program's home (settings, item database) is $(BUILD_DIR)/home unless VELMORA_HOME is set.
# The program starts in its home folder, so the save file it proposes (in its working folder)
# lands there and not in the source tree. `make start` starts the program already built.
PROGRAM ?= $(CURDIR)/$(BUILD_DIR)/app/velmora
define start_program
	home="$${VELMORA_HOME:-$(CURDIR)/$(BUILD_DIR)/home}" && mkdir -p "$$home" && cd "$$home" && \
	  VELMORA_HOME="$$(pwd)" exec "$(PROGRAM)"
endef

run: build
	$(start_program)

start:
	$(start_program)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Only the programs: the bench_*_autogen folders CMake writes beside them match the glob too.
# Every benchmark on two cores of its own (the last two unless BENCH_CPUS names others), its
# figures also kept as JSON beside it; at the end the speed goals' ratios side by side.
BENCH_CPUS ?= $(shell n=$$(nproc); if [ $$n -ge 2 ]; then echo $$((n - 2)),$$((n - 1)); else echo 0; fi)
bench: build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	set -e; for b in $(BUILD_DIR)/bench/bench_*; do if [ -f "$$b" ] && [ -x "$$b" ]; then \
	  taskset -c $(BENCH_CPUS) "$$b" --benchmark_out="$$b.json" --benchmark_out_format=json; fi; done
	python3 bench/ratios.py $(BUILD_DIR)/bench/bench_item_run_bench.json $(BUILD_DIR)/bench/bench_item_list_twin_bench.json

# Random walks over the data grid for MINUTES minutes, seeds counted up from a random one; every
# failing walk is printed with its seed and its steps cut to the fewest that fail.
MINUTES ?= 60
grid-walks: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target test_grid_walks
	QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tests/test_grid_walks --gtest_filter=GridWalks.OnCommandLine \
	  --minutes $(MINUTES)

clean:
	rm -rf $(BUILD_DIR)
