// Faults of the file system for one folder, for a program run with this library preloaded
// (LD_PRELOAD): the folder's disk full, the folder closed to writing as one without write
// permission is (the tests run as root, which permissions do not stop), or the folder on a
// file system mounted read-only. Everything outside the folder is left alone.
//
//   QM_FAULT_FULL_FOLDER     writes into files of the folder fail with ENOSPC
//   QM_FAULT_LOCKED_FOLDER   making, renaming and removing entries of the folder fail with EACCES
//   QM_FAULT_READONLY_FOLDER as locked, with EROFS, and so do opening a file there for writing
//                            and asking whether it may be written
//
// Each names the folder as a full path without links.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum Fault { kFull, kLocked, kReadOnly };

static const char* const kVariables[] = {"QM_FAULT_FULL_FOLDER", "QM_FAULT_LOCKED_FOLDER",
                                         "QM_FAULT_READONLY_FOLDER"};

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

// Whether `path` (absolute) lies in the folder named by the fault's variable.
static int Inside(enum Fault fault, const char* path) {
    const char* folder = getenv(kVariables[fault]);
    if (folder == NULL || folder[0] == '\0' || path == NULL) {
        return 0;
    }
    const size_t length = strlen(folder);
    return strncmp(path, folder, length) == 0 && (path[length] == '/' || path[length] == '\0');
}

// The absolute form of `path` as seen from `dirfd`, without resolving links.
static void Absolute(int dirfd, const char* path, char* out, size_t size) {
    out[0] = '\0';
    if (path == NULL) {
        return;
    }
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX] = "";
    if (dirfd == AT_FDCWD) {
        if (getcwd(base, sizeof base) == NULL) {
            return;
        }
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        const ssize_t n = readlink(link, base, sizeof base - 1);
        if (n < 0) {
            return;
        }
        base[n] = '\0';
    }
    snprintf(out, size, "%s/%s", base, path);
}

static int PathIn(enum Fault fault, int dirfd, const char* path) {
    char full[PATH_MAX * 2];
    Absolute(dirfd, path, full, sizeof full);
    return Inside(fault, full);
}

// The file behind a descriptor lies in the folder (a file without a name too: the system
// names it "folder/#inode (deleted)").
static int FdIn(enum Fault fault, int fd) {
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n < 0) {
        return 0;
    }
    target[n] = '\0';
    return Inside(fault, target);
}

// The error a change of the folder's entries meets, 0 for none.
static int EntryError(int dirfd, const char* path) {
    if (PathIn(kReadOnly, dirfd, path)) {
        return EROFS;
    }
    if (PathIn(kLocked, dirfd, path)) {
        return EACCES;
    }
    return 0;
}

static int Fail(int error) {
    errno = error;
    return -1;
}

// An open that would make an entry, or write on a read-only file system.
static int OpenError(int dirfd, const char* path, int flags) {
    const int writes = (flags & O_ACCMODE) != O_RDONLY || (flags & O_TRUNC) != 0;
    const int makes = (flags & O_CREAT) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE;
    if (PathIn(kReadOnly, dirfd, path) && (writes || makes)) {
        return EROFS;
    }
    if (makes && PathIn(kLocked, dirfd, path)) {
        struct stat st;
        const int exists = fstatat(dirfd, path, &st, 0) == 0;
        if (!exists || (flags & __O_TMPFILE) == __O_TMPFILE) {
            return EACCES;
        }
    }
    return 0;
}

static mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE
               ? (mode_t)va_arg(args, int)
               : 0;
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    const int error = OpenError(AT_FDCWD, path, flags);
    return error != 0 ? Fail(error) : REAL(open)(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    const int error = OpenError(AT_FDCWD, path, flags);
    return error != 0 ? Fail(error) : REAL(open64)(path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    const int error = OpenError(dirfd, path, flags);
    return error != 0 ? Fail(error) : REAL(openat)(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    const int error = OpenError(dirfd, path, flags);
    return error != 0 ? Fail(error) : REAL(openat64)(dirfd, path, flags, mode);
}

// The temporary-file makers open inside the C library, out of this library's reach.
int mkostemp(char* name, int flags) {
    const int error = EntryError(AT_FDCWD, name);
    return error != 0 ? Fail(error) : REAL(mkostemp)(name, flags);
}

int mkostemp64(char* name, int flags) {
    const int error = EntryError(AT_FDCWD, name);
    return error != 0 ? Fail(error) : REAL(mkostemp64)(name, flags);
}

int mkstemp(char* name) {
    const int error = EntryError(AT_FDCWD, name);
    return error != 0 ? Fail(error) : REAL(mkstemp)(name);
}

int mkstemp64(char* name) {
    const int error = EntryError(AT_FDCWD, name);
    return error != 0 ? Fail(error) : REAL(mkstemp64)(name);
}

int rename(const char* from, const char* to) {
    const int error = EntryError(AT_FDCWD, from) != 0 ? EntryError(AT_FDCWD, from)
                                                      : EntryError(AT_FDCWD, to);
    return error != 0 ? Fail(error) : REAL(rename)(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    const int error =
        EntryError(fromDir, from) != 0 ? EntryError(fromDir, from) : EntryError(toDir, to);
    return error != 0 ? Fail(error) : REAL(renameat)(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    const int error =
        EntryError(fromDir, from) != 0 ? EntryError(fromDir, from) : EntryError(toDir, to);
    return error != 0 ? Fail(error) : REAL(renameat2)(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    const int error = EntryError(AT_FDCWD, to);
    return error != 0 ? Fail(error) : REAL(link)(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    const int error = EntryError(toDir, to);
    return error != 0 ? Fail(error) : REAL(linkat)(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    const int error = EntryError(AT_FDCWD, path);
    return error != 0 ? Fail(error) : REAL(unlink)(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    const int error = EntryError(dirfd, path);
    return error != 0 ? Fail(error) : REAL(unlinkat)(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode) {
    const int error = EntryError(AT_FDCWD, path);
    return error != 0 ? Fail(error) : REAL(mkdir)(path, mode);
}

int access(const char* path, int mode) {
    if ((mode & W_OK) != 0 && PathIn(kReadOnly, AT_FDCWD, path)) {
        return Fail(EROFS);
    }
    return REAL(access)(path, mode);
}

int faccessat(int dirfd, const char* path, int mode, int flags) {
    if ((mode & W_OK) != 0 && PathIn(kReadOnly, dirfd, path)) {
        return Fail(EROFS);
    }
    return REAL(faccessat)(dirfd, path, mode, flags);
}

ssize_t write(int fd, const void* data, size_t size) {
    return size > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(write)(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    return size > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(pwrite)(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    return size > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(pwrite64)(fd, data, size, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    return count > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(writev)(fd, iov, count);
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
    return count > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(pwritev)(fd, iov, count, offset);
}

ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t offset) {
    return count > 0 && FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(pwritev64)(fd, iov, count, offset);
}

ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
    return count > 0 && FdIn(kFull, fd) ? Fail(ENOSPC)
                                        : REAL(pwritev2)(fd, iov, count, offset, flags);
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    return FdIn(kFull, fd) ? Fail(ENOSPC) : REAL(fallocate)(fd, mode, offset, length);
}

int posix_fallocate(int fd, off_t offset, off_t length) {
    // Answers with the error rather than through errno.
    return FdIn(kFull, fd) ? ENOSPC : REAL(posix_fallocate)(fd, offset, length);
}

// ftruncate is left alone: growing a file claims no blocks, so a full disk allows it, and the
// writes into the hole then fail.
