# make run: build and start Krovatel.  make test: build and run every test suite.
# make test SANITIZE=1: the same under AddressSanitizer and UndefinedBehaviorSanitizer.
# make bench: start-up, memory and tick cost against a bare Qt window.
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DKROVATEL_SANITIZE=ON
# libfaketime is preloaded in the end-to-end tests, so ASan cannot come first. The leak
# checker of this compiler's runtime crashes while it walks the dynamic thread-local blocks
# that glibc 2.36 hands out to libraries loaded late (libjpeg, for the pictures), so it is
# not told of them; it still reports every leak reached from nowhere else.
export ASAN_OPTIONS := verify_asan_link_order=0:detect_leaks=1:intercept_tls_get_addr=0
export LSAN_OPTIONS := suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1
else
BUILD ?= build
endif

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@scripts/deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/Krovatel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	bench/run $(BUILD)

clean:
	rm -rf build build-sanitize
