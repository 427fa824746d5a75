# SPDX-License-Identifier: MIT
"""Runs a program natively and in the web build and compares what they print.

Each prints one line per block of cases, "<what> <which> <hash>". On the first line that
differs both are run again with "--detail <what> <which>" and the first cases that differ
are shown in full.
"""

import argparse
import difflib
import subprocess
import sys


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=600)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed with status {result.returncode}:\n{result.stderr}")
    return result.stdout.splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True, help="the native program")
    parser.add_argument("--web", required=True, nargs="+", help="node and the web program")
    arguments = parser.parse_args()

    native = run([arguments.native])
    web = run(arguments.web)
    if not native:
        sys.exit("the native program printed nothing")
    for native_line, web_line in zip(native, web):
        if native_line != web_line:
            what, which = native_line.split()[:2]
            detail = ["--detail", what, which]
            difference = difflib.unified_diff(run([arguments.native, *detail]),
                                              run([*arguments.web, *detail]),
                                              "native", "web", lineterm="", n=1)
            print(f"{what} {which} differs:")
            print("\n".join(list(difference)[:60]))
            return 1
    if len(native) != len(web):
        print(f"native printed {len(native)} lines, web {len(web)}")
        return 1
    print(f"{len(native)} blocks alike")
    return 0


if __name__ == "__main__":
    sys.exit(main())
