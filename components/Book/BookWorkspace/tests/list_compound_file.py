#!/usr/bin/python3
"""Lists a compound file as another reader (olefile) sees it: a line "storage PATH" for each
storage and "stream PATH SIZE" for each stream, every stream read through, sorted. A stream whose
bytes read differ in number from its size is listed as "short PATH". Exit 2 when olefile is
missing."""
import sys

try:
    import olefile
except ImportError:
    sys.exit(2)


def main(path):
    ole = olefile.OleFileIO(path)
    lines = []
    for entry in ole.listdir(streams=False, storages=True):
        lines.append("storage " + "/".join(entry))
    for entry in ole.listdir(streams=True, storages=False):
        name = "/".join(entry)
        size = ole.get_size(entry)
        data = ole.openstream(entry).read()
        lines.append("stream %s %d" % (name, size) if len(data) == size else "short " + name)
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
