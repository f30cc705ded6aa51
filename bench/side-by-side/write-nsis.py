#!/usr/bin/env python3
"""Writes an NSIS script that does what our installer did in the reference run.

    write-nsis.py INSTALLED.TSV UNINSTALL.TSV LICENCE COMPRESSOR OUTPUT.EXE > script.nsi

INSTALLED.TSV: each file our installer wrote, as its path below drive C: (forward slashes), a tab
and the file with the same bytes to pack. UNINSTALL.TSV: the uninstall key below HKLM (as a 32-bit
program names it) on the first line, then each string value as name, tab, text. COMPRESSOR:
`zlib` or `lzma` (solid). The installer shows the licence page first, as ours shows its form, and
writes every file to the same place through the same folders a 32-bit program sees: the system
folder (syswow64 under WOW64), the native one through Sysnative, and the common application data.
"""
import collections
import sys

FOLDERS = [  # below drive C:, lower case -> the NSIS name of the same folder
    ("windows/syswow64", "$SYSDIR"),
    ("windows/system32", "$WINDIR\\Sysnative"),
    ("programdata", "$APPDATA"),  # the common one: the script sets the context to all users
]


def nsis_folder(path):
    folder = path.rsplit("/", 1)[0]
    for prefix, name in FOLDERS:
        if folder.lower() == prefix or folder.lower().startswith(prefix + "/"):
            rest = folder[len(prefix):].replace("/", "\\")
            return name + rest
    sys.exit("write-nsis: no NSIS folder for " + path)


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    installed_tsv, uninstall_tsv, licence, compressor, output = sys.argv[1:]
    by_folder = collections.OrderedDict()
    with open(installed_tsv) as f:
        for line in f:
            path, source = line.rstrip("\n").split("\t")
            by_folder.setdefault(nsis_folder(path), []).append((path.rsplit("/", 1)[1], source))
    with open(uninstall_tsv) as f:
        key = f.readline().rstrip("\n")
        values = [line.rstrip("\n").split("\t", 1) for line in f if line.strip()]

    out = sys.stdout
    out.write('Name "Bench Reef"\n')
    out.write('OutFile "%s"\n' % output)
    out.write("SetCompressor /SOLID lzma\n" if compressor == "lzma" else "SetCompressor zlib\n")
    out.write("RequestExecutionLevel admin\n")
    out.write('LicenseData "%s"\n' % licence)
    out.write("Page license\nPage instfiles\n\n")
    out.write("Section\n  SetShellVarContext all\n")
    for folder, files in by_folder.items():
        # Folder names come from the variables above; only the rest needs escaping.
        out.write('  SetOutPath "%s"\n' % folder)
        for name, source in files:
            out.write('  File "/oname=%s" "%s"\n' % (name.replace("$", "$$"), source))
    for name, text in values:
        out.write('  WriteRegStr HKLM "%s" "%s" "%s"\n'
                  % (key, name, text.replace("$", "$$").replace('"', '$\\"')))
    out.write("SectionEnd\n")


if __name__ == "__main__":
    main()
