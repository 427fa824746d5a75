# SPDX-License-Identifier: MIT
"""Puts the compiled program inside its loader script, compressed, so that the page is one
script that also works opened from disk, where a browser refuses to fetch a second file.

The WebAssembly is gzip-compressed and written as base64 after emscripten's loader, as the
variable layerwindWasm; the page decompresses it with the browser's DecompressionStream and
hands it to the loader. Compressed, the program takes well under half the room of the plain
base64 that emscripten's own single-file output writes.
"""

import argparse
import base64
import gzip


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--loader", required=True, help="emscripten's JavaScript output")
    parser.add_argument("--wasm", required=True, help="the WebAssembly beside it")
    parser.add_argument("--output", required=True)
    arguments = parser.parse_args()

    with open(arguments.loader, encoding="utf-8") as loader:
        script = loader.read()
    with open(arguments.wasm, "rb") as wasm:
        packed = gzip.compress(wasm.read(), compresslevel=9, mtime=0)
    with open(arguments.output, "w", encoding="utf-8") as output:
        output.write(script.rstrip("\n") + "\n")
        output.write('var layerwindWasm = "' + base64.b64encode(packed).decode("ascii") + '";\n')


if __name__ == "__main__":
    main()
