#!/usr/bin/python3
"""Checks a compound file with an independent reader (olefile) against a mirror folder: each
storage a folder, each stream a file with the stream's bytes. Prints every difference.
Exit 0 when they match, 1 when they differ, 2 when olefile is missing."""
import os
import sys

try:
    import olefile
except ImportError:
    sys.exit(2)


def mirror_tree(root):
    storages, streams = set(), {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        parts = [] if rel == "." else rel.split(os.sep)
        for d in dirs:
            storages.add("/".join(parts + [d]))
        for f in files:
            with open(os.path.join(folder, f), "rb") as data:
                streams["/".join(parts + [f])] = data.read()
    return storages, streams


def main(path, mirror):
    if not olefile.isOleFile(path):
        print("not a compound file")
        return 1
    ole = olefile.OleFileIO(path)
    storages = {"/".join(e) for e in ole.listdir(streams=False, storages=True)}
    streams = {}
    for entry in ole.listdir(streams=True, storages=False):
        name = "/".join(entry)
        data = ole.openstream(entry).read()
        if ole.get_size(entry) != len(data):
            print("size field differs from bytes read: %s" % name)
        streams[name] = data
    want_storages, want_streams = mirror_tree(mirror)
    problems = 0
    for name in sorted(storages ^ want_storages):
        print("storage only in %s: %s" % ("file" if name in storages else "mirror", name))
        problems += 1
    for name in sorted(set(streams) | set(want_streams)):
        if name not in streams or name not in want_streams:
            print("stream only in %s: %s" % ("file" if name in streams else "mirror", name))
            problems += 1
        elif streams[name] != want_streams[name]:
            print("stream differs: %s (%d bytes, want %d)"
                  % (name, len(streams[name]), len(want_streams[name])))
            problems += 1
    print("%d storages, %d streams, %d problems" % (len(storages), len(streams), problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
