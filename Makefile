# make run    : set up, build and start bravik in this terminal
# make test   : set up, build and run every test, then again under ASan + UBSan
# make tablepen ARGS="people.dbf"  : build and start the table viewer
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize

.PHONY: deps build run tablepen test test-plain test-sanitize check-style bench fuzz clean

deps:
	@tools/setup-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bravik $(ARGS)

tablepen: build
	./$(BUILD)/tablepen $(ARGS)

test: check-style test-plain test-sanitize

check-style: deps
	tools/check-format

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRADIO_SANITIZE=ON -DRADIO_BENCHMARKS=OFF > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@echo "benchmarks are in $(BUILD)/bench/; see bench/README.md"

fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DRADIO_FUZZ=ON -DRADIO_BENCHMARKS=OFF > /dev/null
	cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
