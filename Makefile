# VORANEX: the two commands are `make demo` and `make test`.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build deps demo web test test-release test-asan bench fuzz install uninstall deb vscode clean

all: build

# Each target installs the Debian packages it needs (tools/install-deps TARGET); make deps
# installs those of every target.
deps:
	@tools/install-deps build test web bench fuzz deb vscode

build:
	@tools/install-deps build
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)

# In a window when one can be opened (closing it is a normal way out), else headless with a
# replay of clicks that ends with the demo's "quit" button. The examples name their files from
# their own folder; the replay's picture goes to build/.
demo: build
	@status=2; \
	if [ -n "$$DISPLAY" ] || [ -n "$$WAYLAND_DISPLAY" ]; then \
	  build/voranex --window --in-script-dir examples/desktop.scr; status=$$?; \
	fi; \
	if [ $$status -eq 2 ]; then \
	  build/voranex -C build --headless --in-script-dir --max-passes 5000 --input ../examples/desktop.replay \
	    ../examples/desktop.scr && \
	  echo "(headless: the replayed clicks left a picture in build/desktop-demo.png)"; \
	elif [ $$status -ne 0 ] && [ $$status -ne 4 ]; then exit $$status; fi

# The page in build-web/ (index.html, the module, the examples), built without the internet by
# Debian's Emscripten; serve the folder (python3 -m http.server -d build-web) and open it.
web:
	@tools/install-deps web
	@JOBS=$(JOBS) tools/build-web build-web

# Both builds run the browser test against the page built first. The project's own builds stop
# on a compiler warning (VORANEX_WERROR).
test:
	@tools/install-deps test
	rm -rf build build-asan build-web
	JOBS=$(JOBS) CMAKE_FLAGS="-DVORANEX_WERROR=ON $(CMAKE_FLAGS)" tools/build-web build-web
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORANEX_WERROR=ON -DVORANEX_WEB_PAGE=$(CURDIR)/build-web $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)
	cd build && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORANEX_SANITIZE=ON -DVORANEX_WERROR=ON \
	  -DVORANEX_WEB_PAGE=$(CURDIR)/build-web $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS)

bench:
	@tools/install-deps bench
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORANEX_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)
	@bench/run-all build

# The BMP reader and then the interpreter under libFuzzer, a minute each: the reader seeded with
# the conformance suite (tests/data/bmpsuite) and our pictures, the interpreter with the example
# and test scripts.
fuzz:
	@tools/install-deps fuzz
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DVORANEX_FUZZ=ON -DVORANEX_TESTS=OFF -DVORANEX_WINDOW=OFF $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target bmp_fuzz script_fuzz
	mkdir -p build-fuzz/corpus build-fuzz/script-corpus build-fuzz/artifacts
	build-fuzz/tests/fuzz/bmp_fuzz -max_total_time=60 -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
	  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/corpus \
	  tests/data/bmpsuite/g tests/data/bmpsuite/b examples/pictures
	build-fuzz/tests/fuzz/script_fuzz -max_total_time=60 -max_len=4096 -timeout=20 -rss_limit_mb=4096 \
	  -artifact_prefix=build-fuzz/artifacts/ build-fuzz/script-corpus examples tests/scripts/*/ tests/debug/*/ > /dev/null 2>&1 \
	  || { echo "script_fuzz found a fault: see build-fuzz/artifacts/"; exit 1; }

# make install [PREFIX=/usr/local] [DESTDIR=]: the program, its palette, the manual page, the
# documents and examples, the desktop entry, the MIME type of .scr files and the icon, under
# PREFIX (staged under DESTDIR when it is given). make uninstall takes them away again.
install:
	@tools/install-deps build
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$(PREFIX)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build build -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install build
	@$(update_desktop_databases)

# Nothing is built: the files are those of the build that make install installed.
uninstall:
	DESTDIR="$(DESTDIR)" cmake -DBUILD_DIR=build -DPREFIX="$(PREFIX)" -P cmake/Uninstall.cmake
	@$(update_desktop_databases)

# The desktop's caches of MIME types and desktop entries, for an installation in place.
update_desktop_databases = if [ -z "$(DESTDIR)" ]; then \
	  ! command -v update-mime-database >/dev/null || update-mime-database "$(PREFIX)/share/mime" 2>/dev/null || true; \
	  ! command -v update-desktop-database >/dev/null || update-desktop-database -q "$(PREFIX)/share/applications" || true; \
	fi

# The Debian package, build-deb/voranex_VERSION_ARCH.deb.
deb:
	@tools/install-deps deb
	@tools/make-deb build-deb

# The VS Code extension (editors/vscode), packaged by its pinned packager into
# build/voranex-VERSION.vsix: code --install-extension FILE installs it (docs/EDITORS.md).
vscode:
	@tools/install-deps vscode
	@tools/make-vsix build

clean:
	rm -rf build build-asan build-fuzz build-web build-deb
