# make run    : set up what building needs, build the two programs, start bravik here
# make test   : set up everything, check format, build it all, check clang-tidy, run every test,
#               then again under ASan + UBSan
# make tablepen ARGS="people.dbf"  : build and start the table viewer
# make install PREFIX=DIR          : install the programs, their data and manual pages
# make deb    : build the Debian package into build-deb/
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-sanitize
DEB_BUILD ?= build-deb
PREFIX ?= /usr/local
# The package is built with Debian's hardening flags.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get

.PHONY: deps run-deps build programs run tablepen install deb test test-plain test-sanitize \
	check-style check-tidy bench fuzz clean

deps:
	@tools/setup-deps

run-deps:
	@tools/setup-deps --run

# Everything: the programs, the tests and the benchmarks.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRADIO_TESTS=ON -DRADIO_BENCHMARKS=ON > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The two programs alone (and what installing them needs).
programs: run-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target bravik tablepen man_pages changelog

run: programs
	./$(BUILD)/bravik $(ARGS)

tablepen: programs
	./$(BUILD)/tablepen $(ARGS)

install: programs
	cmake --install $(BUILD) --prefix $(PREFIX)

deb:
	@tools/setup-deps --deb
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DRADIO_TESTS=OFF -DRADIO_BENCHMARKS=OFF \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" > /dev/null
	cmake --build $(DEB_BUILD) -j $(JOBS) --target bravik tablepen man_pages changelog
	cd $(DEB_BUILD) && cpack -G DEB

test: check-style check-tidy test-plain test-sanitize

check-style: deps
	tools/check-format

check-tidy: build
	tools/check-tidy $(BUILD)

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DRADIO_SANITIZE=ON -DRADIO_TESTS=ON \
	  -DRADIO_BENCHMARKS=OFF > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@echo "benchmarks are in $(BUILD)/bench/; see bench/README.md"

fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DRADIO_FUZZ=ON -DRADIO_BENCHMARKS=OFF > /dev/null
	cmake --build build-fuzz -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(DEB_BUILD) build-fuzz
