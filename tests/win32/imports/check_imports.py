#!/usr/bin/env python3
"""Fails when a Windows program imports what Windows 7 SP1 lacks.

Reads the import table with objdump -p and checks two things: every DLL it
names is one of the system DLLs that Windows 7 SP1 ships (no api-ms-win-*
set, no Universal CRT, no runtime DLL beside the program), and no imported
function is on the list of functions that came later.

usage: check_imports.py OBJDUMP PROGRAM.exe MISSING_LIST
"""
import re
import subprocess
import sys

# The DLLs the program may load at start. Each is part of Windows 7 SP1;
# add one here only with that checked.
# ole32: COM, through which the PNG encoder (windowscodecs.dll, loaded by COM
# at the first PNG capture, never imported) is reached; shell32: the command
# line split into arguments.
ALLOWED_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
                "ole32.dll", "shell32.dll"}


def imports(objdump, program):
    """{dll: [function or '#ordinal', ...]} from objdump's import tables."""
    text = subprocess.run([objdump, "-p", program], check=True, capture_output=True, text=True).stdout
    found = {}
    dll = None
    for line in text.splitlines():
        name = re.match(r"\s*DLL Name: (\S+)", line)
        if name:
            dll = name.group(1)
            found[dll] = []
            continue
        if dll is None:
            continue
        entry = re.match(r"\t[0-9a-fA-F]+\t\s*(\d+)\s+(\S+)", line)
        if entry:
            found[dll].append(entry.group(2) if entry.group(2) != "<none>" else "#" + entry.group(1))
        elif not line.strip() or line.lstrip().startswith("vma:"):
            continue
        else:
            dll = None  # the next table, or the end of the import section
    return found


def missing_list(path):
    names = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                function, where = (line.split(None, 1) + [""])[:2]
                names[function] = where
    return names


def main():
    objdump, program, listing = sys.argv[1:4]
    found = imports(objdump, program)
    missing = missing_list(listing)
    problems = []
    if not any(d.lower() == "kernel32.dll" for d in found) or sum(map(len, found.values())) < 10:
        problems.append(f"no import table read from {program}: {found}")
    for dll, functions in sorted(found.items()):
        if dll.lower() not in ALLOWED_DLLS:
            problems.append(f"{dll}: a DLL outside the allowed Windows 7 SP1 system DLLs")
        for function in functions:
            if function in missing:
                problems.append(f"{dll} {function}: not on Windows 7 SP1 ({missing[function]})")
    for dll, functions in sorted(found.items()):
        print(f"{dll}: {len(functions)} functions")
    if problems:
        print("\n".join(problems))
        return 1
    print(f"all imports exist on Windows 7 SP1 ({len(missing)} later functions checked)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
